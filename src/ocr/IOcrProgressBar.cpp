/*
 * Shows one process-wide, parentless modal window with a label and a progress bar for OCR jobs.
 * instance creates it on first use and registers its deletion with IInstanceTeardown.
 * showFrame(true) centres it, resets the bar to 0 and blocks in exec, while setValue, called by
 * the OCR dialog during that exec, moves the bar until showFrame(false) accepts the window.
 */
#include "ocr/IOcrProgressBar.h"

#include "app/IInstanceTeardown.h"
#include "app/SettingsVariables.h"
#include "ui/kit/UiMetrics.h"

#include <QApplication>
#include <QDesktopWidget>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

IOcrProgressBar* IOcrProgressBar::instance()
{
    // A window without parent: it must go while the application object still exists.
    static IOcrProgressBar* window = [] {
        auto* created = new IOcrProgressBar(nullptr);
        IInstanceTeardown::add([created] { delete created; });
        return created;
    }();
    return window;
}

IOcrProgressBar::IOcrProgressBar(QWidget* parent)
    : ICustomWidget(parent)
    , progressBar(nullptr)
{
    initUi();
    setRoundedBackground(true);
}

void IOcrProgressBar::initUi()
{
    auto* label = new QLabel(tr("Start Recognizing..."), this);
    label->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(scaledFontSize(12, uiScale));
    font.setWeight(75);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);

    progressBar = new QProgressBar(this);
    progressBar->setFixedSize(250, 30);
    progressBar->setTextVisible(true);
    progressBar->setStyleSheet(QStringLiteral(
        "QProgressBar {   border:none;   border-radius:8px;   text-align:center;   background: rgb(0, 0, 0, 200);   "
        "color: rgb(255, 255, 255);}QProgressBar::chunk {    background: rgb(0, 160, 230);    border-radius:8px;    "
        "margin:1px;}"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(label);
    layout->addSpacing(10);
    layout->addWidget(progressBar);
    adjustSize();
}

void IOcrProgressBar::showFrame(const bool& show)
{
    if (!show) {
        accept();
        return;
    }
    const QRect desktop = QApplication::desktop()->geometry();
    // Centres on the whole desktop geometry, which spans every screen, not on the main window.
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
    // Reset before exec, so a new job never starts from the previous job's 100.
    progressBar->setValue(0);
    exec();
}

void IOcrProgressBar::setValue(const int& value)
{
    progressBar->setValue(value);
}

int IOcrProgressBar::value() const
{
    return progressBar->value();
}
