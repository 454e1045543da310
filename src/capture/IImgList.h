#pragma once

#include <QImage>
#include <QListWidget>
#include <QString>
#include <QStringList>

class QMenu;

// The scrolling column of picture rows in the gallery. One click checks a row, two clicks within
// 200 ms open its picture; the context menu deletes, opens or exports the checked pictures.
class IImgList : public QListWidget
{
    Q_OBJECT
public:
    explicit IImgList(QWidget* parent);

    // Lists a picture file, its thumbnail read from the file.
    virtual void addImageFile(const QString& path);
    // Writes `image` into the photo folder under a new time-stamp name in the photo format and
    // lists the file. A failed write is shown to the user and lists nothing; returns whether the
    // picture was written.
    virtual bool saveImage(const QImage& image);
    // Lists a picture file that is already written, with `image` as its thumbnail.
    virtual void addImage(const QImage& image, const QString& path);
    // Appends a row showing `widget`, an IImgListItem.
    virtual void insertItem(QWidget* widget);
    virtual void setAllChecked(const bool& checked);
    // In row order: every row's file, or only the checked rows' files.
    virtual QStringList selectedFiles(const bool& checkedOnly) const;
    virtual void scrollToBottom();

public Q_SLOTS:
    void slTimeout();
    virtual void slItemClicked(QListWidgetItem* item);
    virtual void slItemDoubleClicked(QListWidgetItem* item);
    virtual void slCurrentItemChanged(QListWidgetItem* current, QListWidgetItem* previous);

public:
    // Lists the 20 newest pictures of the photo folder.
    virtual void loadRecentImages();

protected:
    virtual void initUi();
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The save dialog of "Save As": the typed name, or empty when cancelled; `selectedFilter`
    // receives the chosen filter.
    virtual QString chooseExportTarget(const QString& defaultName, QString* selectedFilter);

private:
    void deleteChecked();
    void viewRemembered();
    void exportChecked();

    QMenu* menu;
    QListWidgetItem* rememberedItem;
    bool clickPending;
};
