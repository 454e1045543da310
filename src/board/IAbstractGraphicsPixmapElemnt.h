/*
 * Declares the element base built on a pixmap item, joining QGraphicsPixmapItem with the
 * IElementImpl helpers for this class.
 */
#pragma once

#include "board/IElementImpl.h"

#include <QGraphicsPixmapItem>

// Element base on a pixmap item.
class IAbstractGraphicsPixmapElemnt : public QGraphicsPixmapItem, public IElementImpl<IAbstractGraphicsPixmapElemnt>
{
public:
    explicit IAbstractGraphicsPixmapElemnt(QGraphicsItem* parent = nullptr);
    ~IAbstractGraphicsPixmapElemnt() override;

    void copyItemParameters(IElement* target) const override;
};
