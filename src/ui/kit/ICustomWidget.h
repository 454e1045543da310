#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

// The frameless, translucent dialog that pop-up panels and dialogs derive from. It paints its
// own panel and, when it has a title, a black title band with the title text and a close box;
// a movable pop-up is dragged by its title band. Escape never closes it.
class ICustomWidget : public QDialog
{
    Q_OBJECT
public:
    explicit ICustomWidget(QWidget* parent);
    ICustomWidget(const QString& title, QWidget* parent);
    ICustomWidget(const QString& title, const bool& closeButton, QWidget* parent);

    // 0 left, 1 centred, 2 right; any other code draws no title text.
    virtual void setTitleAlignment(int alignment);
    // Both also reset the alignment to left.
    virtual void setTitle(const QString& title);
    virtual void setTitleFontSize(const int& size);
    virtual void setTitleInfo(const QString& title, const int& size, int alignment);
    virtual void setMovable(const bool& movable);
    virtual void setCloseButtonVisible(const bool& visible);
    // While locked, a press on the close box does nothing; dragging the pop-up unlocks it.
    virtual void setCloseLocked(const bool& locked);
    virtual bool isCloseLocked() const;
    virtual void setRoundedBackground(const bool& rounded);
    virtual void initWidget();

Q_SIGNALS:
    // Emitted for every close event, before the dialog hides.
    void sgClose();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    int titleAlignment;
    QString titleText;
    int titleFontSize;
    bool closeButtonVisible;
    bool closeArmed;
    bool dragging;
    bool closeLocked;
    bool movable;
    bool roundedBackground;
    QPoint pressPosition;
};
