/*
 * Shows one shared notice window, frameless, on top and translucent, whose text sits centred in a
 * rounded background widget of the same size. showMessage sizes both to the text, places the
 * window, shows it at full opacity and starts a timer for the given time. When the timer fires,
 * slTimeout stops it and starts a one-second fade of the window opacity to zero, and the end of
 * the fade closes the window. showText does the same without the timer, so that notice stays.
 */
#include "ui/kit/ITimeMsgBox.h"

#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "ui/kit/UiMetrics.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Created by instance() and deleted by the teardown lambda, which also resets it so a later call
// would build a new one.
ITimeMsgBox* sharedNotice = nullptr;

// A sentinel position compared exactly in showMessage; any other point is used as given.
const QPoint centred(-1000, -1000);

} // namespace

ITimeMsgBox::ITimeMsgBox(QWidget* parent)
    : QWidget(parent)
    , label(nullptr)
    , background(nullptr)
    , timer(nullptr)
    , fade(nullptr)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // Window managers focus new windows; the notice must leave the focus where the user works.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A notice still fading when the main window closes must not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    initUi();
}

ITimeMsgBox* ITimeMsgBox::instance()
{
    if (!sharedNotice) {
        sharedNotice = new ITimeMsgBox(nullptr);
        IInstanceTeardown::add([] {
            delete sharedNotice;
            sharedNotice = nullptr;
        });
    }
    return sharedNotice;
}

void ITimeMsgBox::initUi()
{
    const double b = boardUiScale;

    background = new QWidget(this);
    // Both heights are replaced by fitToText's fixed size before the notice is ever shown.
    setFixedHeight(static_cast<int>(50 * b));
    background->setFixedHeight(static_cast<int>(50 * b));

    label = new QLabel;
    const float fontFactor = static_cast<float>(desktopFontFactor());
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(75);
    font.setPointSize(static_cast<int>(fontFactor * 24 * b));
    label->setFont(font);

    background->setStyleSheet(
        QStringLiteral("QWidget{background-color:rgb(0,0,0,100);border-radius:%1px;}").arg(QString::number(8 * b)));
    label->setMaximumWidth(static_cast<int>(500 * boardUiScaleX));
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    label->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:white;}"));

    auto* column = new QVBoxLayout(background);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch();
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(label);
    row->addStretch();
    column->addLayout(row);
    column->addStretch();

    timer = new QTimer(this);
    // Only a start without an argument would use this interval; showMessage passes its own time.
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &ITimeMsgBox::slTimeout);

    fade = new QPropertyAnimation(this, QByteArrayLiteral("windowOpacity"), this);
    fade->setDuration(1000);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    // The notice is only hidden; the object waits for the next message.
    connect(fade, &QPropertyAnimation::finished, this, &QWidget::close);
}

void ITimeMsgBox::fitToText(const QString& text)
{
    const double b = boardUiScale;

    // Wraps only text wider than 500·b on one line; the label is also capped at 500 times the
    // horizontal board scale.
    label->setWordWrap(QFontMetrics(label->font()).horizontalAdvance(text) > 500 * b);
    label->setText(text);
    label->adjustSize();

    // Example at b = 1: a 300 x 32 label gives a 340 x 52 window and background.
    const QSize size(static_cast<int>(label->width() + 2 * 20 * b), static_cast<int>(label->height() + 20 * b));
    setFixedSize(size);
    background->setFixedSize(size);
}

void ITimeMsgBox::showAt(const QPoint& pos)
{
    // A fade still running from an earlier message would dim and then close this one.
    fade->stop();
    move(pos);
    setWindowOpacity(1);
    show();
}

void ITimeMsgBox::showMessage(const QString& text, int msec, const QPoint& pos)
{
    fitToText(text);
    QPoint target = pos;
    if (pos == centred) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Example: on a 1920 x 1080 screen a 340 x 52 notice goes to (790, 514).
        target = QPoint((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    }
    showAt(target);
    // start restarts a running timer, so the new time counts from now.
    timer->start(msec);
}

void ITimeMsgBox::showText(const QString& text, const QPoint& pos)
{
    timer->stop();
    fitToText(text);
    showAt(pos);
}

void ITimeMsgBox::setTextColor(const QFont& font, const QColor& color)
{
    // Replaces the label's whole style sheet; the colour's alpha is not used.
    label->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;color:rgb(%1,%2,%3);")
                             .arg(color.red())
                             .arg(color.green())
                             .arg(color.blue()));
    label->setFont(font);
}

void ITimeMsgBox::setBackground(const QColor& color, int radius)
{
    // The radius is taken as pixels, without the board scale that initUi applies.
    background->setStyleSheet(QStringLiteral("QWidget{background-color:rgb(%1,%2,%3,%4);border-radius:%5px;}")
                                  .arg(color.red())
                                  .arg(color.green())
                                  .arg(color.blue())
                                  .arg(color.alpha())
                                  .arg(radius));
}

void ITimeMsgBox::slTimeout()
{
    // Stopped first so that the fade starts once per message.
    timer->stop();
    fade->start();
}
