/*
 * Assembles the gallery panel and forwards picture requests to its IImgList, which does the
 * listing, saving and checking. The two checking buttons set every row's check. The import button
 * reads the chosen pictures and saves each one into the photo folder through the list.
 */
#include "capture/IImgListWidget.h"

#include "app/SettingsVariables.h"
#include "capture/IImgList.h"
#include "ui/kit/Gradients.h"
#include "ui/kit/UiMetrics.h"

#include <QDebug>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

int scaled(double nominal)
{
    return static_cast<int>(nominal * uiScale);
}

QFont panelFont(int nominal, int weight)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(weight);
    font.setPointSize(static_cast<int>(static_cast<float>(desktopFontFactor()) * nominal * uiScale));
    return font;
}

} // namespace

IImgListWidget::IImgListWidget(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , pictureList(nullptr)
    , app(app)
{
    // The board-area arithmetic of the main window relies on this width.
    setFixedWidth(scaled(200));
    // This runs after the width is fixed, because the title and every button take width() as their
    // own width.
    initUi();
}

void IImgListWidget::addImageFile(const QString& path)
{
    pictureList->addImageFile(path);
}

bool IImgListWidget::saveImage(const QImage& image)
{
    return pictureList->saveImage(image);
}

void IImgListWidget::addImage(const QImage& image, const QString& path)
{
    pictureList->addImage(image, path);
}

QStringList IImgListWidget::selectedFiles(const bool& checkedOnly) const
{
    return pictureList->selectedFiles(checkedOnly);
}

void IImgListWidget::scrollToBottom()
{
    pictureList->scrollToBottom();
}

void IImgListWidget::initUi()
{
    auto* title = new QLabel(tr("Gallery"));
    title->setStyleSheet(QStringLiteral("color:white;background-color:transparent;"));
    title->setFont(panelFont(14, QFont::Bold));
    title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    title->setFixedWidth(width());

    // The list is created without a parent; the layout below makes it a child of this panel.
    pictureList = new IImgList(nullptr);

    QToolButton* selectAll = createToolButton(
        tr("Select All"), QStringLiteral(":/root/root/rselectall.svg"), Qt::ToolButtonTextBesideIcon);
    QToolButton* deselect = createToolButton(
        tr("Deselect"), QStringLiteral(":/root/root/runselectall.svg"), Qt::ToolButtonTextBesideIcon);
    QToolButton* import
        = createToolButton(tr("Import File"), QStringLiteral(":/root/root/radd.svg"), Qt::ToolButtonTextBesideIcon);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, scaled(10), 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addSpacing(scaled(10));
    layout->addWidget(pictureList);
    layout->addWidget(selectAll);
    layout->addWidget(deselect);
    layout->addWidget(import);
    adjustSize();

    connect(selectAll, &QToolButton::clicked, this, [this] { pictureList->setAllChecked(true); });
    connect(deselect, &QToolButton::clicked, this, [this] { pictureList->setAllChecked(false); });
    connect(import, &QToolButton::clicked, this, [this] { importFiles(); });
}

QToolButton* IImgListWidget::createToolButton(const QString& text, const QString& iconPath, int style)
{
    auto* button = new QToolButton;
    // style carries a Qt::ToolButtonStyle value passed as an int.
    button->setToolButtonStyle(static_cast<Qt::ToolButtonStyle>(style));
    button->setText(text);
    button->setFont(panelFont(10, QFont::Normal));
    button->setFixedSize(width(), scaled(40));
    button->setIconSize(QSize(scaled(30), scaled(30)));
    button->setIcon(QIcon(iconPath));
    // Only text beside the icon gets a left padding, 25 pixels at a scale of 1.
    const int padding = style == Qt::ToolButtonTextBesideIcon ? scaled(25) : 0;
    // %1 and %2 take the two gradient colours, one for the normal state and one for hover and
    // pressed; %3 takes the padding.
    button->setStyleSheet(
        QStringLiteral("QToolButton{border:none;color:white;border:1px solid black;padding-left:%3px;"
                       "background-color:%1;}QToolButton:hover{background-color:%2;color:rgb(235,120,7);}"
                       "QToolButton:pressed{background-color:%2;color:rgb(235,120,7);}")
            .arg(gradientA, gradientB, QString::number(padding)));
    return button;
}

QStringList IImgListWidget::chooseImportFiles()
{
    // The program's own photos may be ".jpeg" or ".tif" as well.
    return QFileDialog::getOpenFileNames(
        nullptr, tr("Import File"), fileDialogDir, QStringLiteral("*.png *.jpg *.jpeg *.bmp *.tiff *.tif"));
}

void IImgListWidget::importFiles()
{
    const QStringList files = chooseImportFiles();
    if (files.isEmpty())
        return;
    for (const QString& file : files) {
        QImageReader reader(file);
        // The format is judged from the file's bytes, so a picture whose suffix does not match its
        // content is still read.
        reader.setDecideFormatFromContent(true);
        // Unreadable files are skipped with a debug message, and the remaining files are still
        // imported.
        if (!reader.canRead()) {
            qDebug() << "image read failed!";
            continue;
        }
        const QImage picture = reader.read();
        if (picture.isNull()) {
            qDebug() << "read Image failed";
            continue;
        }
        // Each picture gets a new time-stamp name in the photo format. A failed write is shown by
        // the list, and the loop goes on.
        saveImage(picture);
    }
    const QString& last = files.last();
    // The next dialog opens in the folder of the last file in the list, trailing slash included:
    // "/pics/a.png" gives "/pics/". A name without a slash gives an empty folder.
    fileDialogDir = last.left(last.lastIndexOf(QLatin1Char('/')) + 1);
    qDebug() << "import path:" << fileDialogDir;
}
