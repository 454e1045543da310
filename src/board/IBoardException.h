#pragma once

#include <QException>
#include <QString>

// The one exception type of the board: a refused operation (a null slide or element, a slide
// index out of range). Event handlers catch it, so it never crosses Qt's event dispatch.
class IBoardException : public QException
{
public:
    explicit IBoardException(const QString& message);

    void raise() const override;
    IBoardException* clone() const override;
    const char* what() const noexcept override;

    QString message() const;

private:
    QString m_message;
    QByteArray m_what;
};
