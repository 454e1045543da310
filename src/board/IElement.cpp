/*
 * Keeps the bookkeeping every board element shares: an id, a user int and variant, and a resource
 * file with a generated name. All of it can be reached through the typed setters or through the
 * integer keys of setProperty and property. By default only the corner and rotation handles are
 * switched on, and transforms round-trip through a six-number matrix text.
 */
#include "board/IElement.h"

#include <QFileInfo>
#include <QStringList>
#include <QUuid>

IElement::IElement()
    : m_userInt(0)
{
}

IElement::~IElement() = default;

void IElement::setId(const QString& id)
{
    m_id = id;
}

QString IElement::id() const
{
    return m_id;
}

// Only the resource and user keys are handled here; any other key falls to the default and changes
// nothing.
void IElement::setProperty(int key, const QVariant& value)
{
    switch (key) {
    case KeyResourceFile:
        setResourceFile(value.toString());
        break;
    case KeyResourceName:
        setResourceName(value.toString());
        break;
    case KeyUserInt:
        setUserInt(value.toInt());
        break;
    case KeyUserData:
        setUserData(value);
        break;
    default:
        break;
    }
}

// An unknown key gives an invalid QVariant.
QVariant IElement::property(int key)
{
    switch (key) {
    case KeyResourceFile:
        return QVariant(resourceFile());
    case KeyResourceName:
        return QVariant(resourceName());
    case KeyUserInt:
        return QVariant(userInt());
    case KeyUserData:
        return userData();
    default:
        return QVariant();
    }
}

void IElement::setUserInt(int value)
{
    m_userInt = value;
}

void IElement::setUserData(const QVariant& value)
{
    m_userData = value;
}

void IElement::setUserIntAndData(int value, const QVariant& data)
{
    setUserInt(value);
    setUserData(data);
}

int IElement::userInt() const
{
    return m_userInt;
}

QVariant IElement::userData() const
{
    return m_userData;
}

// Setting a file always replaces the name with a fresh UUID without braces, a dot and the file's
// suffix. A path without a suffix leaves a name ending in a dot. Call setResourceName afterwards
// to keep a given name.
void IElement::setResourceFile(const QString& path)
{
    m_resourceFile = path;
    const QString uuid = QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
    m_resourceName = uuid + QLatin1Char('.') + QFileInfo(m_resourceFile).suffix();
}

void IElement::setResourceName(const QString& name)
{
    m_resourceName = name;
}

QString IElement::resourceFile() const
{
    return m_resourceFile;
}

QString IElement::resourceName() const
{
    return m_resourceName;
}

bool IElement::isLeftHandleEnabled()
{
    return false;
}

bool IElement::isRightHandleEnabled()
{
    return false;
}

bool IElement::isTopHandleEnabled()
{
    return false;
}

bool IElement::isBottomHandleEnabled()
{
    return false;
}

bool IElement::isRotationHandleEnabled()
{
    return true;
}

bool IElement::isTopLeftHandleEnabled()
{
    return true;
}

bool IElement::isTopRightHandleEnabled()
{
    return true;
}

bool IElement::isBottomRightHandleEnabled()
{
    return true;
}

bool IElement::isBottomLeftHandleEnabled()
{
    return true;
}

// Sixteen significant digits keep a double's value when it is read back by stringToMatrix. For
// example, the identity prints as matrix(1, 0, 0, 1, 0, 0).
QString IElement::matrixToString(const QTransform& matrix)
{
    return QStringLiteral("matrix(%1, %2, %3, %4, %5, %6)")
        .arg(QString::number(matrix.m11(), 'g', 16))
        .arg(QString::number(matrix.m12(), 'g', 16))
        .arg(QString::number(matrix.m21(), 'g', 16))
        .arg(QString::number(matrix.m22(), 'g', 16))
        .arg(QString::number(matrix.dx(), 'g', 16))
        .arg(QString::number(matrix.dy(), 'g', 16));
}

QTransform IElement::stringToMatrix(const QString& text)
{
    QString members = text;
    members.remove(QStringLiteral("matrix("), Qt::CaseSensitive);
    members.remove(QLatin1Char(')'));
    const QStringList parts = members.split(QLatin1Char(','), Qt::KeepEmptyParts);
    if (parts.size() < 6) {
        return QTransform();
    }
    return QTransform(parts.at(0).toDouble(), parts.at(1).toDouble(), parts.at(2).toDouble(), parts.at(3).toDouble(),
        parts.at(4).toDouble(), parts.at(5).toDouble());
}
