#pragma once

#include "ui/kit/ICustomWidget.h"

class QTextEdit;

// A window of time-stamped diagnostic lines, one per process, built hidden on first use.
class IDebugFrame : public ICustomWidget
{
    Q_OBJECT
public:
    static IDebugFrame* instance();
    ~IDebugFrame() override;

    // GUI thread only: both touch the text area.
    virtual void appendNumber(const int& value);
    virtual void appendLine(const QString& text);

protected:
    IDebugFrame();
    virtual void initUi();

    QTextEdit* logView;
};
