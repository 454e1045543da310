/*
 * Keeps the gallery's picture rows. Each list row carries an IImgListItem that holds the file
 * path, the row number and the check mark, so every operation walks the rows through rowWidget and
 * skips rows without such a widget. Pictures enter through addImageFile, addImage or saveImage,
 * and each ends in insertItem, which appends the row and scrolls to it. A single click is held for
 * 200 ms in clickPending so that a second click can open the picture instead. rememberedItem keeps
 * the last clicked or right-clicked row for the timer and for the menu's View, and the menu
 * deletes, opens or exports the checked rows.
 */
#include "capture/IImgList.h"

#include "app/IConfigureService.h"
#include "app/SettingsVariables.h"
#include "capture/IImgListItem.h"
#include "capture/PhotoFile.h"
#include "capture/PictureExport.h"
#include "ui/kit/IMsgBox.h"
#include "ui/kit/UiMetrics.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>

namespace {

// Two clicks on the rows closer than this open the picture instead of checking it.
constexpr int doubleClickMs = 200;
// At most this many pictures are listed from the photo folder by loadRecentImages.
constexpr int recentImageCount = 20;

// The row's widget as an IImgListItem: null for a null row or for a row whose widget is of another
// kind, and callers skip such rows.
IImgListItem* rowWidget(const QListWidget* list, QListWidgetItem* item)
{
    return item ? qobject_cast<IImgListItem*>(list->itemWidget(item)) : nullptr;
}

} // namespace

IImgList::IImgList(QWidget* parent)
    : QListWidget(parent)
    , menu(nullptr)
    , rememberedItem(nullptr)
    , clickPending(false)
{
    initUi();
}

void IImgList::addImageFile(const QString& path)
{
    // Numbers are 1-based and taken before the row is added: with 3 rows listed, the new row shows
    // 4.
    insertItem(new IImgListItem(path, count() + 1, nullptr));
}

bool IImgList::saveImage(const QImage& image)
{
    // writePhotoFile names the file from the current time and returns an empty path when it could
    // not write; only a written file becomes a row.
    const QString path = writePhotoFile(image, photoPath, photoFormat, QDateTime::currentDateTime());
    if (path.isEmpty()) {
        IMsgBox::information(tr("The picture could not be saved in the photo folder."), parentWidget());
        return false;
    }
    addImageFile(path);
    return true;
}

void IImgList::addImage(const QImage& image, const QString& path)
{
    insertItem(new IImgListItem(image, path, count() + 1, nullptr));
}

void IImgList::insertItem(QWidget* widget)
{
    auto* row = new QListWidgetItem(nullptr, 0);
    // The list item itself is neither selectable nor enabled; the check state lives in the row
    // widget, not in the list's selection.
    row->setFlags(row->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    // This matches the fixed size of IImgListItem: at a uiScale of 1.5 the row is 270 by 165
    // pixels.
    row->setSizeHint(QSize(static_cast<int>(180 * uiScale), static_cast<int>(110 * uiScale)));
    QListWidget::insertItem(count(), row);
    setItemWidget(row, widget);
    scrollToBottom();
}

void IImgList::setAllChecked(const bool& checked)
{
    for (int i = 0; i < count(); ++i)
        if (IImgListItem* widget = rowWidget(this, item(i)))
            widget->setChecked(checked);
}

QStringList IImgList::selectedFiles(const bool& checkedOnly) const
{
    QStringList files;
    for (int i = 0; i < count(); ++i) {
        const IImgListItem* widget = rowWidget(this, item(i));
        if (widget && (!checkedOnly || widget->isChecked()))
            files.append(widget->filePath());
    }
    return files;
}

void IImgList::scrollToBottom()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void IImgList::slTimeout()
{
    if (!clickPending || !rememberedItem)
        return;
    if (IImgListItem* widget = rowWidget(this, rememberedItem))
        widget->setChecked(!widget->isChecked());
    clickPending = false;
}

void IImgList::slItemClicked(QListWidgetItem* item)
{
    rememberedItem = item;
    // A click while the first is still pending counts as the second of a double click and opens
    // the picture, and the running timer then finds nothing pending.
    if (clickPending) {
        clickPending = false;
        slItemDoubleClicked(item);
        return;
    }
    clickPending = true;
    // If no second click arrives within doubleClickMs, slTimeout toggles the check of this row.
    QTimer::singleShot(doubleClickMs, this, &IImgList::slTimeout);
}

void IImgList::slItemDoubleClicked(QListWidgetItem* item)
{
    if (IImgListItem* widget = rowWidget(this, item))
        QDesktopServices::openUrl(QUrl::fromLocalFile(widget->filePath()));
}

void IImgList::slCurrentItemChanged(QListWidgetItem* current, QListWidgetItem* previous)
{
    Q_UNUSED(current)
    Q_UNUSED(previous)
}

void IImgList::loadRecentImages()
{
    const QString folder = photoPath;
    // An empty folder setting or a folder that does not exist lists nothing.
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        { QStringLiteral("*.png"), QStringLiteral("*.jpeg"), QStringLiteral("*.tiff"), QStringLiteral("*.bmp") },
        QDir::Dirs | QDir::Files | QDir::Drives | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // Entries come sorted by name regardless of case, so the last recentImageCount are taken; with
    // time-stamp names these are the newest. With 35 entries, indices 15 to 34 are listed in name
    // order.
    for (int i = qMax(0, entries.size() - recentImageCount); i < entries.size(); ++i)
        addImageFile(entries.at(i).absoluteFilePath());
}

void IImgList::initUi()
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setStyleSheet(QStringLiteral("QListWidget{border:none; color:black; background-color:transparent;}"
                                 "QListWidget::Item{margin:0px,%1px,0px,%1px;}"
                                 "QListWidget::Item:hover{background:skyblue; }")
                      .arg(0 * uiScale));

    // itemClicked drives the single and double click handling, and itemDoubleClicked also opens
    // the picture directly.
    connect(this, &QListWidget::itemClicked, this, &IImgList::slItemClicked);
    connect(this, &QListWidget::itemDoubleClicked, this, &IImgList::slItemDoubleClicked);
    connect(this, &QListWidget::currentItemChanged, this, &IImgList::slCurrentItemChanged);

    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(QFont::Normal);
    font.setPointSize(static_cast<int>(static_cast<float>(desktopFontFactor()) * 10 * uiScale));
    auto* deleteAction = new QAction(tr("Delete"), this);
    auto* viewAction = new QAction(tr("View"), this);
    auto* saveAsAction = new QAction(tr("Save As"), this);
    menu = new QMenu(this);
    for (QAction* action : { deleteAction, viewAction, saveAsAction }) {
        action->setFont(font);
        menu->addAction(action);
    }
    connect(deleteAction, &QAction::triggered, this, &IImgList::deleteChecked);
    connect(viewAction, &QAction::triggered, this, &IImgList::viewRemembered);
    connect(saveAsAction, &QAction::triggered, this, &IImgList::exportChecked);
}

void IImgList::mousePressEvent(QMouseEvent* event)
{
    QAbstractItemView::mousePressEvent(event);
}

void IImgList::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click outside any row opens no menu. On a row, that row is remembered for View and
    // checked, so Delete and Save As include it along with any other checked rows.
    if (QListWidgetItem* row = itemAt(event->pos())) {
        rememberedItem = row;
        IImgListItem* widget = rowWidget(this, row);
        if (widget && !widget->isChecked())
            widget->setChecked(true);
        menu->exec(event->globalPos());
    }
    QAbstractScrollArea::contextMenuEvent(event);
}

QString IImgList::chooseExportTarget(const QString& defaultName, QString* selectedFilter)
{
    return QFileDialog::getSaveFileName(nullptr, tr("Save"), defaultName,
        QStringLiteral("PNG File(*.png);;JPEG File(*.jpeg);;TIFF File(*.tiff);;PDF File (*.pdf);;BMP File(*.bmp)"),
        selectedFilter);
}

void IImgList::deleteChecked()
{
    int i = 0;
    // Rows are taken out in place, so i advances only past kept rows, and kept rows are renumbered
    // as they are passed. With rows 1 to 4 and row 2 checked, rows 3 and 4 become 2 and 3.
    while (i < count()) {
        IImgListItem* widget = rowWidget(this, item(i));
        if (!widget) {
            ++i;
            continue;
        }
        if (widget->isChecked()) {
            // The picture file is removed from disk along with its row.
            QFile::remove(widget->filePath());
            QListWidgetItem* row = takeItem(i);
            delete widget;
            delete row;
            continue;
        }
        widget->setNumber(i + 1);
        ++i;
    }
    // The remembered row may just have been deleted, and a pending click must not reach it through
    // slTimeout.
    rememberedItem = nullptr;
    clickPending = false;
}

void IImgList::viewRemembered()
{
    slItemDoubleClicked(rememberedItem);
}

void IImgList::exportChecked()
{
    QString filter;
    // The dialog opens in the last used folder, with a default name made from the current time
    // down to the second.
    const QString typed = chooseExportTarget(
        fileDialogDir + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")), &filter);
    if (typed.isEmpty())
        return;
    const ExportTarget target = exportTarget(typed, filter);
    // The folder is kept for the next dialog even when the name is then refused.
    fileDialogDir = target.folder;
    // A name ending in "." asks for no file.
    if (typed.endsWith(QLatin1Char('.')))
        return;
    // Only suffixes that isExportSuffix accepts are written; the message names the full path that
    // was refused.
    if (!isExportSuffix(target.suffix)) {
        IMsgBox::information(
            tr("Cannot save as \"%1\": choose a name ending in .png, .jpeg, .tiff, .bmp or .pdf.").arg(target.path),
            parentWidget());
        return;
    }

    const QStringList pictures = selectedFiles(true);
    QStringList failed;
    // A PDF gathers all checked pictures into one file sized by the camera resolution. Other
    // formats write each picture, and the chosen suffix becomes the photo format for later saves.
    if (target.suffix == QLatin1String("pdf")) {
        failed = exportPdf(pictures, target.path, IConfigureService::instance()->cameraResolution());
    } else {
        failed = exportPictureFiles(pictures, target);
        IConfigureService::instance()->setPhotoFormat(target.suffix);
    }
    // Every file that failed is listed for the user, one per line; otherwise a single success
    // notice is shown.
    if (!failed.isEmpty()) {
        qDebug().noquote() << "export failed:" << failed.join(QStringLiteral(", "));
        IMsgBox::information(
            tr("Save failed:") + QStringLiteral("\n") + failed.join(QStringLiteral("\n")), parentWidget());
        return;
    }
    IMsgBox::information(tr("Save Successful."), parentWidget());
}
