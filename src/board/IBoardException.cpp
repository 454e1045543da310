/*
 * Keeps a refusal's message both as a QString and as a UTF-8 byte copy, so that what() can return
 * a pointer that lives as long as the exception.
 */
#include "board/IBoardException.h"

IBoardException::IBoardException(const QString& message)
    : m_message(message)
    , m_what(message.toUtf8())
{
}

void IBoardException::raise() const
{
    throw *this;
}

IBoardException* IBoardException::clone() const
{
    return new IBoardException(*this);
}

const char* IBoardException::what() const noexcept
{
    return m_what.constData();
}

QString IBoardException::message() const
{
    return m_message;
}
