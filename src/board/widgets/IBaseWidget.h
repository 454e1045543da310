#pragma once

#include <QDialog>

// The board's pop-up base: a frameless translucent tool window painting a rounded light panel,
// with an optional title band that carries a bold title and a red close box and drags the window.
class IBaseWidget : public QDialog
{
    Q_OBJECT
public:
    explicit IBaseWidget(QWidget* parent = nullptr);
    IBaseWidget(const QString& title, QWidget* parent = nullptr);
    IBaseWidget(const QString& title, const bool& closeButton, QWidget* parent = nullptr);
    ~IBaseWidget() override;

    // 0 left, 1 centred, 2 right; any other value draws no title text.
    virtual void setTitleAlignment(int alignment);
    // Both return the title to left alignment.
    virtual void setTitle(const QString& title);
    virtual void setTitleFontSize(const int& size);
    virtual void setTitleInfo(const QString& title, const int& fontSize, int alignment);
    virtual void setMovable(const bool& movable);
    virtual void setCloseButtonVisible(const bool& visible);
    virtual void setCloseLocked(const bool& locked);
    virtual bool isCloseLocked() const;

    QString title() const;
    int titleAlignment() const;
    int titleFontSize() const;
    // Where the close box is drawn and hit, in widget coordinates.
    QRectF closeButtonRect() const;

Q_SIGNALS:
    void sgClose();

protected:
    virtual void initWidget();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape does what the close box does, and nothing where there is none.
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_titleAlignment;
    QString m_title;
    int m_titleFontSize;
    bool m_closeButtonVisible;
    bool m_closePressed;
    bool m_dragging;
    bool m_closeLocked;
    bool m_movable;
    QPoint m_pressPoint;
};
