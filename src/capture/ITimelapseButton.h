#pragma once

#include "capture/OperateType.h"

#include <QSize>
#include <QString>
#include <QToolButton>
#include <QVariant>

class QLabel;

// A button of the time-lapse bar: an icon button (kind 2) drawn by its style sheet, or a text
// button (kind 4) showing a number of seconds above "sec".
class ITimelapseButton : public QToolButton
{
    Q_OBJECT
public:
    enum Kind { IconButton = 2, TextButton = 4 };

    ITimelapseButton(
        const QVariant& id, const QString& string, int kind, int width, int height, QWidget* parent = nullptr);

    // START to RESUME also switch the icon.
    virtual void setOperateType(OperateType type);
    virtual OperateType operateType() const;
    virtual void setText(const QString& text);
    virtual QString text() const;

    void updateStyle();

    // The icon of a command's button state; empty for OPERATE_CAPTURE.
    static QString iconFor(OperateType type);

Q_SIGNALS:
    void sgButtonClick(bool checked, QVariant id);

private:
    int kind;
    QSize buttonSize;
    QString string;
    QVariant id;
    QLabel* textLabel;
    OperateType type;
};
