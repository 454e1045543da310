#pragma once

#include "ui/kit/ICustomWidget.h"

class QProgressBar;

// The modal window that follows an OCR job: no title and no close control, so only the OCR
// dialog closes it, at 100 or on an error.
class IOcrProgressBar : public ICustomWidget
{
    Q_OBJECT
public:
    static IOcrProgressBar* instance();

    explicit IOcrProgressBar(QWidget* parent);

    // true centres the window on the desktop, sets 0 and runs it modally; false closes it.
    virtual void showFrame(const bool& show);
    virtual void setValue(const int& value);
    virtual void initUi();

    int value() const;

private:
    QProgressBar* progressBar;
};
