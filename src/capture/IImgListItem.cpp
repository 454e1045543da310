/*
 * Builds one gallery row: a bold number, a thumbnail label with rounded corners, and a check mark
 * laid over the thumbnail. The full picture is kept in source, and drawThumbnail renders it into
 * the label, so the file is read only in the path constructor. The check mark is only shown or
 * hidden; its image never changes.
 */
#include "capture/IImgListItem.h"

#include "app/SettingsVariables.h"
#include "ui/kit/UiMetrics.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

int scaled(double nominal)
{
    return static_cast<int>(nominal * uiScale);
}

QFont itemFont(int nominal, int weight)
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setWeight(weight);
    font.setPointSize(static_cast<int>(static_cast<float>(desktopFontFactor()) * nominal * uiScale));
    return font;
}

} // namespace

IImgListItem::IImgListItem(const QString& path, const int& number, QWidget* parent)
    : IImgListItem(QImage(), path, number, parent)
{
    // The delegated constructor has already drawn from a null picture, giving an empty thumbnail,
    // so the thumbnail is drawn again once the file is loaded; an unreadable file leaves it empty.
    source = QPixmap(path);
    drawThumbnail();
}

IImgListItem::IImgListItem(const QImage& image, const QString& path, const int& number, QWidget* parent)
    : QWidget(parent)
    , rowNumber(number)
    , checked(false)
    , path(path)
    , source(QPixmap::fromImage(image))
    , numberLabel(nullptr)
    , checkLabel(nullptr)
    , thumbnailLabel(nullptr)
{
    // This is the same size as the list row's size hint, 180 by 110 at a scale of 1.
    setFixedSize(scaled(180), scaled(110));
    initUi();
}

void IImgListItem::setChecked(const bool& checked)
{
    this->checked = checked;
    checkLabel->setVisible(checked);
}

bool IImgListItem::isChecked() const
{
    return checked;
}

void IImgListItem::setNumber(const int& number)
{
    rowNumber = number;
    numberLabel->setText(QString::number(number));
}

int IImgListItem::number() const
{
    return rowNumber;
}

void IImgListItem::setFilePath(const QString& path)
{
    this->path = path;
    drawThumbnail();
}

QString IImgListItem::filePath() const
{
    return path;
}

void IImgListItem::initUi()
{
    const int m = scaled(6);
    setAttribute(Qt::WA_TranslucentBackground);

    numberLabel = new QLabel(QString::number(rowNumber), this);
    numberLabel->setFont(itemFont(10, QFont::Bold));
    numberLabel->setFixedWidth(scaled(24));
    numberLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    numberLabel->setStyleSheet(QStringLiteral("border:none;color:white;background-color:transparent;"));

    thumbnailLabel = new QLabel(this);
    thumbnailLabel->setMargin(m / 2);
    thumbnailLabel->setFixedSize(scaled(145), scaled(100));
    thumbnailLabel->setStyleSheet(QStringLiteral("border-radius:%1px;background-color:white;").arg(m));
    drawThumbnail();

    checkLabel = new QLabel(this);
    checkLabel->setAttribute(Qt::WA_TranslucentBackground);
    checkLabel->setFixedSize(scaled(20), scaled(20));
    checkLabel->setPixmap(QPixmap(QStringLiteral(":/root/root/rselect.svg"))
                              .scaled(checkLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // At a scale of 1 the mark sits 40 pixels from the left and 78 from the top.
    checkLabel->move(scaled(40), static_cast<int>(scaled(110) - 32 * uiScale));
    checkLabel->hide();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(numberLabel);
    layout->addWidget(thumbnailLabel);
    // The check mark lies over the thumbnail, outside the layout.
    checkLabel->raise();
}

QPixmap IImgListItem::roundedPixmap(const QPixmap& source, int radius)
{
    const int w = source.width();
    const int h = source.height();
    // Integer division scales the radius by how many whole thumbnail widths the picture spans. At
    // a scale of 1, a 1450-pixel-wide picture gets 10 × 6 = 60 pixels, about 6 after reduction; a
    // picture narrower than 145 pixels gets square corners.
    const int r = w / scaled(145) * radius;
    QPixmap result(w, h);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(0, 0, w, h, r, r, Qt::AbsoluteSize);
    painter.setClipPath(clip, Qt::ReplaceClip);
    painter.drawPixmap(QRect(0, 0, w, h), source);
    return result;
}

void IImgListItem::drawThumbnail()
{
    // This covers calls made before initUi has created the label.
    if (!thumbnailLabel)
        return;
    if (source.isNull()) {
        thumbnailLabel->setPixmap(QPixmap());
        return;
    }
    const int m = scaled(6);
    // The picture is rounded before scaling, and the aspect ratio is dropped so it fills the label
    // less its margin: 139 by 94 at a scale of 1.
    thumbnailLabel->setPixmap(roundedPixmap(source, m).scaled(
        scaled(145) - m, scaled(100) - m, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
