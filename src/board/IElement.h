#pragma once

#include <QGraphicsItem>
#include <QString>
#include <QTransform>
#include <QVariant>

// The interface every board element implements beside its Qt graphics item. An element is one
// object with both bases; code crosses between them with dynamic_cast after checking type().
// Elements are destroyed through their graphics item, never through an IElement pointer.
class IElement
{
public:
    // QGraphicsItem::type() numbers of board items. The frame items have the top bit set: they
    // are negative as int and must be compared as these exact values.
    enum ItemType : int {
        PolygonInkItem = QGraphicsItem::UserType + 1,
        InkItem = QGraphicsItem::UserType + 2,
        FigureItem = QGraphicsItem::UserType + 4,
        ReservedItem5 = QGraphicsItem::UserType + 5,
        ReservedItem6 = QGraphicsItem::UserType + 6,
        ReservedItem7 = QGraphicsItem::UserType + 7,
        ReservedItem8 = QGraphicsItem::UserType + 8,
        ReservedItem9 = QGraphicsItem::UserType + 9,
        ReservedItem10 = QGraphicsItem::UserType + 10,
        TextItem = QGraphicsItem::UserType + 11,
        ReservedItem12 = QGraphicsItem::UserType + 12,
        ReservedItem14 = QGraphicsItem::UserType + 14,
        PathItem = QGraphicsItem::UserType + 15,
        ReservedItem16 = QGraphicsItem::UserType + 16,
        TextFrameItem = static_cast<int>(0x80010000u),
        TextFrameButtonItem = static_cast<int>(0x80010001u),
        ReservedFrameItem2 = static_cast<int>(0x80010002u),
        FrameGroupItem = static_cast<int>(0x80010003u),
    };

    // Keys of the generic attribute access; a class answers only the keys it knows.
    enum PropertyKey : int {
        KeyItemType = 0,
        KeyId = 1,
        KeyInkKind = 2,
        KeyInkColor = 3,
        KeyInkAlpha = 4,
        KeyInkThickness = 5,
        KeyInkData = 6,
        KeyInkTextureName = 7,
        KeyInkTexturePath = 8,
        KeyFigureType = 9,
        KeyPenColor = 10,
        KeyPenAlpha = 11,
        KeyFillColor = 12,
        KeyFillAlpha = 13,
        KeyPenWidth = 14,
        KeyPenStyle = 15,
        KeyLocked = 24,
        KeyZOrder = 25,
        KeyMatrix = 26,
        KeyPosX = 27,
        KeyPosY = 28,
        KeyHtml = 29,
        KeyTextEditFinished = 30,
        KeyFont = 31,
        KeyTextGeometry = 32,
        KeyResourceFile = 33,
        KeyResourceName = 34,
        KeyUserInt = 35,
        KeyUserData = 36,
    };

    virtual void setId(const QString& id);
    virtual QString id() const;
    virtual void setZOrder(double z) = 0;
    virtual double zOrder() const = 0;
    virtual void setLocked(bool locked) = 0;
    virtual bool isLocked() const = 0;
    virtual void setProperty(int key, const QVariant& value);
    virtual QVariant property(int key);
    virtual void setUserInt(int value);
    virtual void setUserData(const QVariant& value);
    virtual void setUserIntAndData(int value, const QVariant& data);
    virtual int userInt() const;
    virtual QVariant userData() const;
    // Also gives the element a fresh resource name with the file's suffix.
    virtual void setResourceFile(const QString& path);
    virtual void setResourceName(const QString& name);
    virtual QString resourceFile() const;
    virtual QString resourceName() const;
    // A new element of the same class, not on any slide; the caller owns it.
    virtual IElement* clone() = 0;
    // Copies placement and bookkeeping (not the id) to an element of the same family.
    virtual void copyItemParameters(IElement* target) const = 0;

    // Which handles of the element frame may act on this element when it is framed alone.
    virtual bool isLeftHandleEnabled();
    virtual bool isRightHandleEnabled();
    virtual bool isTopHandleEnabled();
    virtual bool isBottomHandleEnabled();
    virtual bool isRotationHandleEnabled();
    virtual bool isTopLeftHandleEnabled();
    virtual bool isTopRightHandleEnabled();
    virtual bool isBottomRightHandleEnabled();
    virtual bool isBottomLeftHandleEnabled();

    // The transform text "matrix(m11, m12, m21, m22, dx, dy)" of an affine transform.
    static QString matrixToString(const QTransform& matrix);
    // Lenient reader of the transform text: fewer than six parts give the identity, a part that
    // is not a number reads as 0, parts after the sixth are ignored.
    static QTransform stringToMatrix(const QString& text);

protected:
    IElement();
    // Not virtual on purpose: deleting through IElement* would skip the graphics item.
    ~IElement();
    IElement(const IElement&) = default;
    IElement& operator=(const IElement&) = default;

private:
    QString m_id;
    int m_userInt;
    QVariant m_userData;
    QString m_resourceFile;
    QString m_resourceName;
};
