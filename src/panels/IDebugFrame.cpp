/*
 * Holds one frameless, always-on-top log window, created on the first instance call, with its
 * deletion registered with IInstanceTeardown. Lines added through appendLine get a time-of-day
 * prefix. The window's buttons clear the log or close the window.
 */
#include "panels/IDebugFrame.h"

#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/UiMetrics.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

IDebugFrame* IDebugFrame::instance()
{
    static QPointer<IDebugFrame> frame;
    // The QPointer turns null once the window is destroyed, so a later call builds a new one and
    // registers another teardown.
    if (!frame) {
        frame = new IDebugFrame;
        // If the window is already gone, data() is null and the delete does nothing.
        IInstanceTeardown::add([] { delete frame.data(); });
    }
    return frame;
}

IDebugFrame::IDebugFrame()
    : ICustomWidget(QStringLiteral("Orla 专属调试框 --- XMPP"), true, nullptr)
    , logView(nullptr)
{
    setAttribute(Qt::WA_TranslucentBackground, false);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setMovable(true);
    initUi();
}

IDebugFrame::~IDebugFrame() = default;

void IDebugFrame::appendNumber(const int& value)
{
    appendLine(QString::number(value));
}

void IDebugFrame::appendLine(const QString& text)
{
    // The format gives hours, minutes, seconds and milliseconds, such as "09:05:03 042  " before
    // the text.
    logView->append(QTime::currentTime().toString(QStringLiteral("hh:mm:ss zzz  ")) + text);
}

void IDebugFrame::initUi()
{
    setFixedSize(800, 600);

    logView = new QTextEdit;
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(scaledFontSize(10, uiScale));
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    logView->setFont(font);
    logView->setStyleSheet(QStringLiteral("background: transparent ; color: white; border: none;"));

    auto* clearButton = new IIToolButton(0, QStringLiteral("清空"), 30, 30, 1, false, nullptr);
    auto* exportButton = new IIToolButton(0, QStringLiteral("导出"), 30, 30, 1, false, nullptr);
    auto* closeButton = new IIToolButton(0, QStringLiteral("关闭"), 30, 30, 1, false, nullptr);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(clearButton);
    buttonRow->addWidget(exportButton);
    buttonRow->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 40, 10, 15);
    layout->addWidget(logView);
    layout->addLayout(buttonRow);

    connect(
        clearButton, &IIToolButton::sgButtonClick, clearButton, [this] { logView->clear(); }, Qt::DirectConnection);
    // Export has no destination: its button does nothing.
    connect(
        closeButton, &IIToolButton::sgButtonClick, closeButton, [this] { close(); }, Qt::DirectConnection);
    adjustSize();
}
