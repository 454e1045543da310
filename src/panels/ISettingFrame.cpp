#include "panels/ISettingFrame.h"

#include "app/SettingsVariables.h"
#include "ui/kit/Gradients.h"
#include "ui/kit/UiMetrics.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString pageButtonStyle
    = QStringLiteral("QToolButton{border:none;color:white;}QToolButton:hover{color:rgb(235,120,7);background-color:%1;}"
                     "QToolButton:pressed{color:rgb(235,120,7);background-color:%1;}"
                     "QToolButton:checked{color:rgb(235,120,7);background-color:%2;}");

QWidget* emptyPage()
{
    auto* page = new QWidget;
    page->setAttribute(Qt::WA_TranslucentBackground);
    return page;
}

} // namespace

ISettingFrame::ISettingFrame(IApplication* app, QWidget* parent)
    : ICustomWidget(tr("Settings"), true, parent)
    , app(app)
    , pageStack(nullptr)
    , aboutButton(nullptr)
    , saveButton(nullptr)
    , formatButton(nullptr)
{
    initUi();
    setMovable(true);
    setRoundedBackground(true);
}

void ISettingFrame::showFrame(const bool& show)
{
    if (!show) {
        accept();
        return;
    }
    showPage(0);
    if (QWidget* owner = parentWidget()) {
        const QPoint origin = owner->mapToGlobal(QPoint(0, 0));
        move(origin.x() + (owner->width() - width()) / 2, origin.y() + (owner->height() - height()) / 2);
    }
    exec();
}

void ISettingFrame::initUi()
{
    setFixedSize(static_cast<int>(650 * uiScale), static_cast<int>(450 * uiScale));

    aboutButton = createPageButton(tr("About"));
    saveButton = createPageButton(tr("Save"));
    formatButton = createPageButton(tr("Format"));

    auto* buttonColumn = new QVBoxLayout;
    buttonColumn->setSpacing(0);
    buttonColumn->addWidget(aboutButton);
    buttonColumn->addWidget(saveButton);
    buttonColumn->addWidget(formatButton);
    buttonColumn->addStretch();

    pageStack = new QStackedWidget;
    pageStack->setAttribute(Qt::WA_TranslucentBackground);
    pageStack->addWidget(emptyPage());
    pageStack->addWidget(emptyPage());
    pageStack->addWidget(emptyPage());

    auto* separator = new QLabel;
    const int separatorWidth = static_cast<int>(2 * uiScaleY);
    separator->setFixedWidth(separatorWidth);
    separator->setStyleSheet(QStringLiteral("background-color:rgba(%1,%2,%3,%4);border-radius:%5")
                                 .arg(0)
                                 .arg(0)
                                 .arg(0)
                                 .arg(255)
                                 .arg(separatorWidth / 2));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, static_cast<int>(30 * uiScaleY), 0, 0);
    layout->setSpacing(0);
    layout->addLayout(buttonColumn);
    layout->addWidget(separator);
    layout->addWidget(pageStack);

    const QList<QToolButton*> pageButtons { aboutButton, saveButton, formatButton };
    for (int index = 0; index < pageButtons.size(); ++index)
        connect(
            pageButtons[index], &QToolButton::clicked, this, [this, index] { showPage(index); }, Qt::DirectConnection);
}

QToolButton* ISettingFrame::createPageButton(const QString& text)
{
    auto* button = new QToolButton;
    button->setText(text);
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(75);
    font.setPointSize(scaledFontSize(12, uiScale));
    button->setFont(font);
    button->setFixedSize(static_cast<int>(120 * uiScale), static_cast<int>(35 * uiScale));
    button->setCheckable(true);
    button->setStyleSheet(pageButtonStyle.arg(gradientB, gradientA));
    return button;
}

void ISettingFrame::showPage(int index)
{
    pageStack->setCurrentIndex(index);
    aboutButton->setChecked(index == 0);
    saveButton->setChecked(index == 1);
    formatButton->setChecked(index == 2);
}
