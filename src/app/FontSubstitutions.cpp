/*
 * Registers Qt font substitutions at start: two CJK family names fall back to the same two
 * families in list order, and Arial falls back to Liberation Sans.
 */
#include "app/FontSubstitutions.h"

#include <QFont>
#include <QStringList>

void registerFontSubstitutions()
{
    const QStringList cjk { QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC") };
    QFont::insertSubstitutions(QStringLiteral("微软雅黑"), cjk);
    QFont::insertSubstitutions(QStringLiteral("Microsoft YaHei"), cjk);
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
}
