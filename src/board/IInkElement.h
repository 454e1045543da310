#pragma once

#include "board/IAbstractGraphicsElementGroup.h"

#include <QColor>
#include <QList>
#include <QString>

class IPolygonInkElement;

// An ink stroke: a group of capsule segments. Fragments that the point eraser cut from segments
// are children too but are left out of the ink data text. Its id, z order and lock live in item
// data 0, 1 and 3. Changes to its look are announced to the boards' annotation layers.
class IInkElement : public IAbstractGraphicsElementGroup
{
public:
    explicit IInkElement(QGraphicsItem* parent = nullptr);
    explicit IInkElement(int kind, QGraphicsItem* parent = nullptr);
    ~IInkElement() override;

    // While selected, the bounding rectangle; otherwise the union of the segments' rectangles.
    QPainterPath shape() const override;
    // Paints its segments, which are hidden from the view; never draws a selection outline.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    int type() const override;

    void copyItemParameters(IElement* target) const override;
    IElement* clone() override;
    void setId(const QString& id) override;
    QString id() const override;
    void setZOrder(double z) override;
    double zOrder() const override;
    void setLocked(bool locked) override;
    bool isLocked() const override;
    void setProperty(int key, const QVariant& value) override;
    QVariant property(int key) override;

    QString inkData() const;
    // Appends the segments of an ink data text; a part without eight fields ends the reading.
    void loadInkData(const QString& data, const QString& texturePath, const QString& textureName);
    // Rebuilds every segment's capsule with the width.
    void setThickness(double thickness);
    double thickness() const;
    int kind() const;
    void setKind(int kind);
    void setSegmentsColor(const QColor& color);
    QColor firstSegmentColor() const;
    QString firstSegmentTexturePath() const;
    QString firstSegmentTextureName() const;

    QList<IPolygonInkElement*> erasedFragments() const;
    void appendErasedFragment(IPolygonInkElement* fragment);
    // A segment that is going away leaves the fragment list.
    void forgetSegment(IPolygonInkElement* segment);

    // Tells the boards showing the element that its look changed.
    void announceChange() const;

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void assignNewId();
    IPolygonInkElement* firstSegment() const;

    int m_kind;
    double m_thickness;
    QList<IPolygonInkElement*> m_erasedFragments;
};
