#pragma once

#include "board/IDeviceEvent.h"

#include <QColor>
#include <QGraphicsTextItem>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QVariant>

// The drawing settings the board tools read: ink, figure and eraser values, plus a few working
// values of the tools. Setters accept any value; a change is announced by notifyStateChanged.
class IBoardState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int inkOpacity READ inkOpacity WRITE setInkOpacity)
    Q_PROPERTY(QColor inkColor READ inkColor WRITE setInkColor)
    // Written through the int setter: a real value loses its fraction.
    Q_PROPERTY(double inkThickness READ inkThickness WRITE setInkThickness)
    Q_PROPERTY(QColor figureForeground READ figureForeground WRITE setFigureForeground)
    Q_PROPERTY(QColor figureBackground READ figureBackground WRITE setFigureBackground)
    Q_PROPERTY(int figureThickness READ figureThickness WRITE setFigureThickness)
    Q_PROPERTY(QSizeF pointEraserSize READ pointEraserSize WRITE writePointEraserSize)

public:
    enum NotifyStatePropertyType {
        InkOpacity = 0,
        InkColor = 1,
        InkThickness = 2,
        InkTexture = 3,
        FigureForeground = 4,
        FigureBackground = 5,
        FigureThickness = 6,
        PointEraserSize = 7,
    };
    Q_ENUM(NotifyStatePropertyType)

    explicit IBoardState(QObject* parent = nullptr);
    ~IBoardState() override;

    int inkOpacity() const;
    double inkThickness() const;
    int figureThickness() const;
    QColor inkColor() const;
    QColor figureForeground() const;
    QColor figureBackground() const;
    QString inkTexturePath() const;
    QString inkTextureName() const;
    QPixmap inkTexturePixmap() const;
    QSizeF pointEraserSize() const;
    bool isDrawing() const;
    IDeviceEvent lastDeviceEvent() const;
    QGraphicsTextItem* editingTextItem() const;

    // The ink and eraser setters announce only a change.
    void setInkOpacity(int opacity);
    void setInkColor(const QColor& color);
    void setInkThickness(int thickness);
    void setPointEraserSize(double width, double height);
    void setInkTexture(const QString& path, const QString& name);
    // The figure setters announce every call.
    void setFigureForeground(const QColor& color);
    void setFigureBackground(const QColor& color);
    void setFigureThickness(int thickness);

    void setDrawing(bool drawing);
    void setEditingTextItem(QGraphicsTextItem* item);
    void setLastDeviceEvent(const IDeviceEvent& event);

Q_SIGNALS:
    void notifyStateChanged(IBoardState::NotifyStatePropertyType type, QVariant value);

private:
    void writePointEraserSize(const QSizeF& size);

    int m_inkOpacity;
    double m_inkThickness;
    int m_figureThickness;
    QColor m_inkColor;
    QColor m_figureForeground;
    QColor m_figureBackground;
    QString m_inkTexturePath;
    QString m_inkTextureName;
    QPixmap m_inkTexturePixmap;
    QSizeF m_pointEraserSize;
    bool m_drawing;
    IDeviceEvent m_lastDeviceEvent;
    // Follows the item's destruction.
    QPointer<QGraphicsTextItem> m_editingTextItem;
};
