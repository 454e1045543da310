#pragma once

#include <QCursor>
#include <QString>

class IBoard;
class IBoardState;
class IDeviceEvent;
class IModeEventHandle;
class ISlide;

// Base of every board tool: the board it works on, its cursor and its signal carrier.
class IModeBase
{
public:
    explicit IModeBase(IBoard* view);
    // Virtual: the tool switch deletes its tools through their bases.
    virtual ~IModeBase();

    virtual IBoardState* boardState();
    virtual void setView(IBoard* view);
    virtual void press(IDeviceEvent* event) = 0;
    virtual void move(IDeviceEvent* event) = 0;
    virtual void release(IDeviceEvent* event) = 0;
    virtual QCursor cursor();
    virtual void setCursor(const QCursor& cursor) = 0;
    virtual void setCursorImage(const QString& path, int width, int height) = 0;
    virtual void activate();
    virtual void deactivate();

    IBoard* view() const;
    ISlide* currentSlide() const;
    bool isEnabled() const;
    void setEnabled(bool enabled);
    QString name() const;
    IModeEventHandle* eventHandle() const;
    // With keep false, a fresh signal carrier replaces the current one.
    void resetEventHandle(bool keep);

    IModeBase(const IModeBase&) = delete;
    IModeBase& operator=(const IModeBase&) = delete;

protected:
    IBoard* m_view;
    bool m_enabled;
    QCursor m_cursor;
    QString m_name;
    IModeEventHandle* m_eventHandle;
};
