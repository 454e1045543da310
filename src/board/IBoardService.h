#pragma once

#include "app/IService.h"

#include <QColor>

// The board service: the one way the main window, the settings service and the panels switch
// board tools and drawing settings.
class IBoardService : public IService
{
    Q_OBJECT
public:
    static IBoardService* instance();

public Q_SLOTS:
    virtual void init();
    virtual void setInkColor(const QColor& color);
    virtual void setInkThickness(const int& thickness);
    virtual void setInkOpacity(const int& opacity);
    virtual void setEraserSize(const int& size);

private:
    IBoardService();
};
