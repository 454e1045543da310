/*
 * A tool with no board whose extension hooks discard their value.
 */
#include "board/INoneMode.h"

INoneMode::INoneMode()
    : IMode(nullptr)
{
}

INoneMode* INoneMode::instance()
{
    // A function-local static: made once on the first call and destroyed at program exit.
    static INoneMode shared;
    return &shared;
}

void INoneMode::extension1(const QVariant& value)
{
    Q_UNUSED(value);
}

void INoneMode::extension2(const QVariant& value)
{
    Q_UNUSED(value);
}

void INoneMode::extension3(const QVariant& value)
{
    Q_UNUSED(value);
}
