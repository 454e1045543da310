#include "capture/IVideoRecordMsgBox.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "ui/kit/IIToolButton.h"
#include "ui/kit/UiMetrics.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

IVideoRecordMsgBox::IVideoRecordMsgBox(QWidget* parent)
    : ICustomWidget(tr("Screen recording"), true, parent)
    , message(nullptr)
{
    initUi();
    setMovable(true);
    setRoundedBackground(true);
}

void IVideoRecordMsgBox::showFrame(const bool& show, const QString& text)
{
    if (show) {
        message->setText(text);
        // Shown again soon after it closed, the old window may not be withdrawn by the window
        // manager yet, which then never maps it again: the box would stay unseen, and modal. A
        // window of its own each time.
        if (testAttribute(Qt::WA_WState_Created) && !isVisible())
            destroy();
        // The new window is given its place before it is made: left to the dialog's own placement,
        // it is made without one and the window manager may put it anywhere, even the top-left
        // corner of the screen.
        adjustSize();
        QRect placed = rect();
        const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
        placed.moveCenter(window ? window->geometry().center() : screen()->availableGeometry().center());
        move(placed.topLeft());
        exec();
    } else {
        accept();
    }
}

void IVideoRecordMsgBox::initUi()
{
    message = new QLabel(this);
    // A file name is shown as it is: "<" or "&" in it must not turn the path into markup.
    message->setTextFormat(Qt::PlainText);
    message->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(75);
    font.setPointSize(scaledFontSize(12, uiScale));
    message->setFont(font);
    message->setWordWrap(true);
    message->setMinimumSize(static_cast<int>(400 * uiScaleX), static_cast<int>(60 * uiScaleX));
    message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* openFile = new IIToolButton(0, tr("Open file"), 150, 35, 1, false, this);
    auto* openFolder = new IIToolButton(0, tr("Open directory"), 150, 35, 1, false, this);
    auto* close = new IIToolButton(0, tr("Close"), 150, 35, 1, false, this);
    auto* row = new QHBoxLayout;
    row->addWidget(openFile);
    row->addWidget(openFolder);
    row->addWidget(close);

    auto* column = new QVBoxLayout(this);
    const int margin = static_cast<int>(20 * uiScale);
    column->setContentsMargins(margin, static_cast<int>(20 * uiScale + 30 * uiScaleY), margin, margin);
    column->addWidget(message);
    column->addSpacing(margin);
    column->addLayout(row);
    adjustSize();

    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    connect(
        openFile, &QToolButton::clicked, this,
        [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(message->text())); }, Qt::DirectConnection);
    connect(
        openFolder, &QToolButton::clicked, this,
        [] { QDesktopServices::openUrl(QUrl::fromLocalFile(IConfigureService::instance()->videoPath())); },
        Qt::DirectConnection);
}
