#pragma once

#include "board/IModeSet.h"

#include <QMap>
#include <QString>

class IDeviceEvent;
class IModeBase;

// The board's tool switch: makes the twelve tools once, chooses the current one by tool number
// (ZW_IBOARD_ENUM::ModeType) and forwards device events to it.
class IModeManager
{
public:
    // The tools come from the factory; without one, the board's own tools. Ends in select mode.
    explicit IModeManager(IBoard* board, const IModeFactory& factory = IModeFactory());
    ~IModeManager();

    IModeManager(const IModeManager&) = delete;
    IModeManager& operator=(const IModeManager&) = delete;

    void createModes(const IModeFactory& factory);
    // Deactivates the tool in use and activates the tool of the number. The same number again
    // does nothing, except that the pencil (5) is activated again to refresh its cursor.
    void setModeType(int type);
    // Swaps the current tool; activation follows the enabled flag.
    void setMode(IModeBase* mode);
    void activate();
    void deactivate();
    // Off: setModeType swaps tools without activating or deactivating them.
    void setActive(bool active);
    bool isActive() const;
    bool isEnabled() const;

    void press(IDeviceEvent* event);
    void move(IDeviceEvent* event);
    void release(IDeviceEvent* event);

    bool isCurrentEnabled() const;
    IModeBase* currentMode() const;
    int modeType() const;
    const IModeSet& modes() const;

    void registerModeName(const QString& name, int type);
    void unregisterModeName(const QString& name);
    QMap<QString, int> modeNames() const;

private:
    // The tool of a number and its figure type (-1 when the row sets none); null without a tool.
    IModeBase* modeFor(int type, int* figureType) const;
    bool acceptsInput(IDeviceEvent* event) const;

    bool m_enabled;
    bool m_active;
    IBoard* m_board;
    IModeBase* m_current;
    QMap<QString, int> m_names;
    int m_type;
    IModeSet m_modes;
};
