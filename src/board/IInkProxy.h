#pragma once

#include <QList>

class IPolygonInkElement;

// The segments of one stroke. It does not own them; the last segment to leave deletes the list.
class IInkProxy
{
public:
    IInkProxy() = default;
    virtual ~IInkProxy();

    QList<IPolygonInkElement*> segments() const;
    void remove(IPolygonInkElement* segment);
    // Appends the segment, moving it to the end when it is already listed.
    void add(IPolygonInkElement* segment);
    void clear();
    // Whether the first segment's colour is not fully opaque; false for an empty list.
    bool isTranslucent() const;

    IInkProxy(const IInkProxy&) = delete;
    IInkProxy& operator=(const IInkProxy&) = delete;

private:
    QList<IPolygonInkElement*> m_segments;
};
