#include "capture/IImgListWidget.h"

#include "app/SettingsVariables.h"
#include "capture/PhotoFile.h"

#include <QDateTime>
#include <QFileInfo>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// Where each row keeps its file's path.
constexpr int pathRole = Qt::UserRole + 1;

} // namespace

IImgListWidget::IImgListWidget(IApplication* app, QWidget* parent)
    : ICustomWidget(parent)
    , pictureList(nullptr)
    , app(app)
{
    // The board-area arithmetic of the main window relies on this width.
    setFixedWidth(static_cast<int>(200 * uiScale));
    initUi();
}

void IImgListWidget::initUi()
{
    const double s = uiScale;
    pictureList = new QListWidget;
    pictureList->setIconSize(QSize(static_cast<int>(139 * s), static_cast<int>(94 * s)));
    pictureList->setViewMode(QListView::ListMode);
    pictureList->setStyleSheet(QStringLiteral("QListWidget{border:none;background-color:transparent;color:white;}"));

    auto* layout = new QVBoxLayout(this);
    const int margin = static_cast<int>(10 * s);
    layout->setContentsMargins(0, margin, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pictureList);
}

bool IImgListWidget::saveImage(const QImage& image)
{
    const QString path = writePhotoFile(image, photoPath, photoFormat, QDateTime::currentDateTime());
    if (path.isEmpty())
        return false;
    addImage(image.scaled(pictureList->iconSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation), path);
    return true;
}

void IImgListWidget::addImage(const QImage& thumbnail, const QString& path)
{
    auto* row = new QListWidgetItem(QIcon(QPixmap::fromImage(thumbnail)), QFileInfo(path).fileName());
    row->setData(pathRole, path);
    row->setToolTip(path);
    pictureList->addItem(row);
}

void IImgListWidget::scrollToBottom()
{
    pictureList->scrollToBottom();
}

QStringList IImgListWidget::selectedFiles(const bool& checkedOnly) const
{
    QStringList paths;
    if (checkedOnly)
        return paths;
    for (int i = 0; i < pictureList->count(); ++i)
        paths.append(pictureList->item(i)->data(pathRole).toString());
    return paths;
}
