#pragma once

#include "ui/kit/ICustomWidget.h"

// The modal message box, used through its static functions: each builds a box, runs it and
// returns the QMessageBox code of the button that ended it. Closing it by its close box gives
// Cancel, whatever buttons it has.
class IMsgBox : public ICustomWidget
{
    Q_OBJECT
public:
    enum ButtonType {
        YesNo = 0,
        YesNoCancel = 1,
        OkCancel = 2,
        CancelOnly = 3,
        OkOnly = 4,
        YesNoSave = 5,
    };

    // `type` is a ButtonType; any other value shows Ok only.
    IMsgBox(const QString& text, int type, const QString& title, QWidget* parent);
    ~IMsgBox() override;

    // An Ok box titled with the application name.
    static int information(const QString& text, QWidget* parent);
    static int message(const QString& text, int type, const QString& title, QWidget* parent);
    static int messageBox(const QString& text, const QString& title, int type, QWidget* parent);

public Q_SLOTS:
    void onYes();
    void onOK();
    void onNo();
    void onCancel();
    void onSave();

private:
    void initUi();

    QString text;
    int type;
    int result;
};
