#pragma once

#include "board/IAbstractFrame.h"

// A frame that lives in the board's scene and frames one text element at a time.
class ISceneElementFrame : public IAbstractFrame
{
public:
    // Frames the item, detaching the previous one.
    virtual void attachItem(QGraphicsItem* item);
    virtual QGraphicsItem* item();
    virtual bool isFrameVisible();
    virtual void enterTextEditor();
    virtual void leaveTextEditor();
    virtual bool isTextEditing();
    virtual bool queryState();
    // Marks an item attached by the press under way, so the next release only sets the cursor.
    virtual void setJustAttached(bool attached);

protected:
    ~ISceneElementFrame() = default;
};
