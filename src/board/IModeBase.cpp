/*
 * Holds what every tool shares: the board it works on, the enabled flag, the cursor, the name and
 * a signal carrier it owns and deletes. Lookups through the board return null while no board is
 * set.
 */
#include "board/IModeBase.h"

#include "board/IBoard.h"
#include "board/IModeEventHandle.h"

IModeBase::IModeBase(IBoard* view)
    : m_view(view)
    , m_enabled(true)
    , m_cursor(Qt::ArrowCursor)
    , m_name(QStringLiteral("_unknonw_"))
    , m_eventHandle(new IModeEventHandle)
{
}

IModeBase::~IModeBase()
{
    delete m_eventHandle;
}

IBoardState* IModeBase::boardState()
{
    return m_view ? m_view->boardState() : nullptr;
}

void IModeBase::setView(IBoard* view)
{
    m_view = view;
}

QCursor IModeBase::cursor()
{
    return m_cursor;
}

void IModeBase::activate()
{
}

void IModeBase::deactivate()
{
}

IBoard* IModeBase::view() const
{
    return m_view;
}

ISlide* IModeBase::currentSlide() const
{
    return m_view ? m_view->currentSlide() : nullptr;
}

bool IModeBase::isEnabled() const
{
    return m_enabled;
}

void IModeBase::setEnabled(bool enabled)
{
    m_enabled = enabled;
}

QString IModeBase::name() const
{
    return m_name;
}

IModeEventHandle* IModeBase::eventHandle() const
{
    return m_eventHandle;
}

void IModeBase::resetEventHandle(bool keep)
{
    // Deleting the old carrier breaks every connection made to it, so receivers must connect again
    // to the carrier that eventHandle() now returns.
    if (keep || !m_eventHandle)
        return;
    delete m_eventHandle;
    m_eventHandle = new IModeEventHandle;
}
