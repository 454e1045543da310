/*
 * Gives each element base a small concrete subclass, so the shared element code can be tested
 * without real tools. TestElement keeps the base's constructors and adds only a type code and a
 * clone. TestPaintedElement also adds a fixed 10 by 10 box and a paint that outlines it. The
 * aliases pair each base with a type code. createTestElement maps a family name to one of them,
 * and itemOf and destroyTestElement reach and free the element through its QGraphicsItem side.
 */
#pragma once

// Small concrete elements of every element base, for tests of the shared element behaviour.

#include "board/IAbstractGraphicsElement.h"
#include "board/IAbstractGraphicsElementGroup.h"
#include "board/IAbstractGraphicsPixmapElemnt.h"
#include "board/IAbstractGraphicsProxyWidget.h"
#include "board/IAbstractGraphicsShapeElement.h"
#include "board/IAbstractGraphicsTextElement.h"
#include "board/IAbstractPathElement.h"
#include "board/IAbstractPolygonInkElement.h"

#include <QPainter>
#include <QString>

// Base is the element base to complete, and Type is the code that type() reports. The inherited
// constructors let tests build it just as they would build the base.
template<typename Base, int Type> class TestElement : public Base
{
public:
    using Base::Base;

    int type() const override { return Type; }

    IElement* clone() override
    {
        // The copy is built with no arguments and then takes this element's parameters through
        // copyItemParameters, so the base needs a default constructor.
        auto* copy = new TestElement;
        this->copyItemParameters(copy);
        return copy;
    }
};

// The bases whose Qt class leaves the geometry to subclasses.
template<typename Base, int Type> class TestPaintedElement : public Base
{
public:
    int type() const override { return Type; }
    // A fixed box at the item origin, which paint outlines, so the item has real geometry to hit
    // and draw.
    QRectF boundingRect() const override { return QRectF(0, 0, 10, 10); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->drawRect(boundingRect());
    }

    IElement* clone() override
    {
        auto* copy = new TestPaintedElement;
        this->copyItemParameters(copy);
        return copy;
    }
};

using TestPolygonElement = TestElement<IAbstractPolygonInkElement, IElement::PolygonInkItem>;
using TestGroupElement = TestElement<IAbstractGraphicsElementGroup, IElement::InkItem>;
using TestPathElement = TestElement<IAbstractPathElement, IElement::PathItem>;
using TestTextElement = TestElement<IAbstractGraphicsTextElement, IElement::TextItem>;
using TestPixmapElement = TestElement<IAbstractGraphicsPixmapElemnt, IElement::ReservedItem7>;
using TestProxyElement = TestElement<IAbstractGraphicsProxyWidget, IElement::ReservedItem8>;
using TestShapeElement = TestPaintedElement<IAbstractGraphicsShapeElement, IElement::FigureItem>;
using TestGraphicsElement = TestPaintedElement<IAbstractGraphicsElement, IElement::ReservedItem9>;

// A new element of the named family; its graphics item is the owner.
inline IElement* createTestElement(const QString& family)
{
    if (family == QLatin1String("polygon"))
        return new TestPolygonElement;
    if (family == QLatin1String("group"))
        return new TestGroupElement;
    if (family == QLatin1String("path"))
        return new TestPathElement;
    if (family == QLatin1String("text"))
        return new TestTextElement;
    if (family == QLatin1String("pixmap"))
        return new TestPixmapElement;
    if (family == QLatin1String("proxy"))
        return new TestProxyElement;
    if (family == QLatin1String("shape"))
        return new TestShapeElement;
    if (family == QLatin1String("graphics"))
        return new TestGraphicsElement;
    // Any other family name gives nullptr, so callers check the result before use.
    return nullptr;
}

inline QGraphicsItem* itemOf(IElement* element)
{
    // dynamic_cast gives nullptr for an element that is not also a QGraphicsItem.
    return dynamic_cast<QGraphicsItem*>(element);
}

inline void destroyTestElement(IElement* element)
{
    // Deleting through the QGraphicsItem pointer frees the whole element. If itemOf gave nullptr,
    // the delete does nothing.
    delete itemOf(element);
}
