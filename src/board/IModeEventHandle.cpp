/*
 * The carrier has no QObject parent; the tool that made it deletes it.
 */
#include "board/IModeEventHandle.h"

IModeEventHandle::IModeEventHandle()
    : QObject(nullptr)
{
}
