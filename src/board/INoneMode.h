#pragma once

#include "board/IMode.h"

#include <QVariant>

// The tool that does nothing; the switch makes it current for tool number 0.
class INoneMode : public IMode
{
public:
    INoneMode();

    // A shared none tool without a board, made on first use.
    static INoneMode* instance();

    virtual void extension1(const QVariant& value);
    virtual void extension2(const QVariant& value);
    virtual void extension3(const QVariant& value);
};
