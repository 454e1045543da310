#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

class QLabel;

// One row of the picture list: its number, a rounded thumbnail and a check mark.
class IImgListItem : public QWidget
{
    Q_OBJECT
public:
    // Reads and keeps the whole picture file.
    IImgListItem(const QString& path, const int& number, QWidget* parent);
    // Keeps `image` (for camera photos, a thumbnail) instead of reading the file.
    IImgListItem(const QImage& image, const QString& path, const int& number, QWidget* parent);

    virtual void setChecked(const bool& checked);
    virtual bool isChecked() const;
    virtual void setNumber(const int& number);
    virtual int number() const;
    // Draws the thumbnail again from the kept picture; the file is not read again.
    virtual void setFilePath(const QString& path);
    virtual QString filePath() const;

protected:
    virtual void initUi();
    // `source` clipped to a rounded rectangle whose radius comes out near `radius` once the
    // picture is reduced to the thumbnail's width.
    virtual QPixmap roundedPixmap(const QPixmap& source, int radius);

private:
    void drawThumbnail();

    int rowNumber;
    bool checked;
    QString path;
    QPixmap source;
    QLabel* numberLabel;
    QLabel* checkLabel;
    QLabel* thumbnailLabel;
};
