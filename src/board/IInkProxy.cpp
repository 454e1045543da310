/*
 * Keeps an ordered list of a stroke's segment pointers with no duplicates, and reads translucency
 * from the first segment's colour.
 */
#include "board/IInkProxy.h"

#include "board/IPolygonInkElement.h"

IInkProxy::~IInkProxy() = default;

QList<IPolygonInkElement*> IInkProxy::segments() const
{
    return m_segments;
}

void IInkProxy::remove(IPolygonInkElement* segment)
{
    m_segments.removeOne(segment);
}

void IInkProxy::add(IPolygonInkElement* segment)
{
    // Removing first keeps each segment listed only once.
    remove(segment);
    m_segments.append(segment);
}

void IInkProxy::clear()
{
    m_segments.clear();
}

bool IInkProxy::isTranslucent() const
{
    if (m_segments.isEmpty())
        return false;
    return m_segments.first()->color().alphaF() != 1.0;
}
