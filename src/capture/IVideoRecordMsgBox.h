#pragma once

#include "ui/kit/ICustomWidget.h"

class QLabel;

// The modal box that names a finished screen recording and offers to open the file or the
// video folder. One box is reused for every recording.
class IVideoRecordMsgBox : public ICustomWidget
{
    Q_OBJECT
public:
    explicit IVideoRecordMsgBox(QWidget* parent);

    // true shows `text` (the file's path) and runs the box modally until it is closed; false
    // closes it.
    virtual void showFrame(const bool& show, const QString& text);

protected:
    virtual void initUi();

    QLabel* message;
};
