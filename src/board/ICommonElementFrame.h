#pragma once

#include "board/IElementFrame.h"

// The element frame the board shows, installed by the main window. It becomes visible only by
// selecting items; setFrameVisible(true) does nothing.
class ICommonElementFrame : public IElementFrame
{
    Q_OBJECT
public:
    explicit ICommonElementFrame(QWidget* parent);

    void setFrameVisible(bool visible) override;
};
