/*
 * Owns the twelve tools of an IModeSet, maps a tool number to one of them through modeFor and the
 * two figure tables, and forwards device events to the current tool while that tool is enabled.
 * setModeType deactivates the outgoing tool, hands a figure type to a figure tool and activates
 * the new one, with both steps gated by the active flag. setMode, activate and deactivate are
 * gated by the enabled flag instead. The name map sits beside the tools and plays no part in
 * choosing one.
 */
#include "board/IModeManager.h"

#include "board/IBoardException.h"
#include "board/IDeviceEvent.h"
#include "board/INoneMode.h"
#include "board/IObjectEraseMode.h"
#include "board/IPencilMode.h"
#include "board/IPointEraseMode.h"
#include "board/ISelectorMode.h"
#include "board/ModeType.h"
#include "board/figures/IFigureMode.h"
#include "board/paths/IFigurePathMode.h"
#include "board/paths/IPathEraseMode.h"
#include "board/paths/IPencilPathMode.h"
#include "board/paths/ISelectorPathMode.h"
#include "board/paths/ITextPathMode.h"
#include "board/text/ITextMode.h"

#include <QEvent>

namespace {

// Figure types set before the figure tools are chosen, by tool number.
int pathFigureType(int type)
{
    // -1 marks a number outside this table, which sends modeFor on to the next table.
    switch (type) {
    case ZW_IBOARD_ENUM::Line:
        return 1;
    case ZW_IBOARD_ENUM::Circle:
        return 13;
    case ZW_IBOARD_ENUM::Ellipse:
        return 14;
    case ZW_IBOARD_ENUM::Rectangle:
        return 15;
    case ZW_IBOARD_ENUM::IsoscelesTriangle:
        return 18;
    default:
        return -1;
    }
}

int figureType(int type)
{
    // For example Star gives 23 and leads to the plain figure tool; a number in neither table
    // gives -1.
    switch (type) {
    case ZW_IBOARD_ENUM::DotLine:
        return 3;
    case ZW_IBOARD_ENUM::EndArrowLine:
        return 5;
    case ZW_IBOARD_ENUM::StartArrowLine:
        return 9;
    case ZW_IBOARD_ENUM::DoubleArrowLine:
        return 7;
    case ZW_IBOARD_ENUM::Parallelogram:
        return 17;
    case ZW_IBOARD_ENUM::Triangle:
        return 19;
    case ZW_IBOARD_ENUM::Pentagon:
        return 20;
    case ZW_IBOARD_ENUM::Hexagon:
        return 21;
    case ZW_IBOARD_ENUM::Octagon:
        return 22;
    case ZW_IBOARD_ENUM::Star:
        return 23;
    case ZW_IBOARD_ENUM::WaveLine:
        return 32;
    case ZW_IBOARD_ENUM::Cube:
        return 24;
    case ZW_IBOARD_ENUM::Cone:
        return 25;
    case ZW_IBOARD_ENUM::Cylinder:
        return 26;
    case ZW_IBOARD_ENUM::Dihedral:
        return 28;
    case ZW_IBOARD_ENUM::Hemisphere:
        return 29;
    case ZW_IBOARD_ENUM::TriangularPyramid:
        return 30;
    case ZW_IBOARD_ENUM::Ball:
        return 31;
    default:
        return -1;
    }
}

} // namespace

IModeManager::IModeManager(IBoard* board, const IModeFactory& factory)
    : m_enabled(false)
    , m_active(true)
    , m_board(board)
    , m_current(nullptr)
    , m_type(0)
{
    createModes(factory);
    m_names.clear();
    // Starting with the pencil as current and the type None makes the next call a real change: the
    // pencil is deactivated and the selector-path tool is activated.
    m_current = m_modes.pencil;
    m_type = ZW_IBOARD_ENUM::None;
    setModeType(ZW_IBOARD_ENUM::Selector);
}

IModeManager::~IModeManager()
{
    // Each tool is deleted once; the shared INoneMode::instance() is not among them.
    delete m_modes.none;
    delete m_modes.text;
    delete m_modes.pencil;
    delete m_modes.figure;
    delete m_modes.selector;
    delete m_modes.pointErase;
    delete m_modes.objectErase;
    delete m_modes.textPath;
    delete m_modes.pathErase;
    delete m_modes.pencilPath;
    delete m_modes.figurePath;
    delete m_modes.selectorPath;
}

void IModeManager::createModes(const IModeFactory& factory)
{
    // Tools are made only once; a second call keeps the existing set.
    if (m_modes.none)
        return;
    // An empty factory converts to false, and the board's own tools are used instead.
    const IModeSet modes = factory ? factory(m_board) : createDefaultModes(m_board);
    if (!modes.none || !modes.text || !modes.pencil || !modes.figure || !modes.selector || !modes.pointErase
        || !modes.objectErase || !modes.textPath || !modes.pathErase || !modes.pencilPath || !modes.figurePath
        || !modes.selectorPath)
        throw IBoardException(QStringLiteral("tool set incomplete"));
    // A throw above leaves m_modes as it was.
    m_modes = modes;
}

IModeBase* IModeManager::modeFor(int type, int* figure) const
{
    *figure = -1;
    switch (type) {
    case ZW_IBOARD_ENUM::None:
        return m_modes.none;
    case ZW_IBOARD_ENUM::Selector:
        // Selector and Pencil map to the path variants; modeFor never returns the pencil,
        // selector, point-erase or text-path tools.
        return m_modes.selectorPath;
    case ZW_IBOARD_ENUM::Text:
        return m_modes.text;
    case ZW_IBOARD_ENUM::PathErase:
        return m_modes.pathErase;
    case ZW_IBOARD_ENUM::ObjectErase:
        return m_modes.objectErase;
    case ZW_IBOARD_ENUM::Pencil:
        return m_modes.pencilPath;
    default:
        break;
    }
    // The path table is tried first. Circle gives 13 and the path figure tool; Star is -1 there,
    // 23 in the next table, and gives the plain figure tool.
    if ((*figure = pathFigureType(type)) >= 0)
        return m_modes.figurePath;
    if ((*figure = figureType(type)) >= 0)
        return m_modes.figure;
    return nullptr;
}

void IModeManager::setModeType(int type)
{
    if (type == m_type) {
        // The current tool is activated again without being deactivated first.
        if (type == ZW_IBOARD_ENUM::Pencil && m_current)
            m_current->activate();
        return;
    }
    m_type = type;
    // The outgoing tool is deactivated before the number is resolved. For an unknown number
    // modeFor returns null, so the current tool stays and is activated again below.
    if (m_active && m_current && m_current != m_modes.none)
        m_current->deactivate();

    int figure = -1;
    IModeBase* chosen = modeFor(type, &figure);
    // The none tool is made current but is never activated.
    if (chosen == m_modes.none) {
        m_current = chosen;
        return;
    }
    // The figure type is set before activation, so the tool starts with it.
    if (chosen == m_modes.figurePath)
        m_modes.figurePath->setFigureType(figure);
    else if (chosen == m_modes.figure)
        m_modes.figure->setFigureType(figure);
    if (chosen)
        m_current = chosen;

    if (m_active && m_current && m_current != m_modes.none)
        m_current->activate();
}

void IModeManager::setMode(IModeBase* mode)
{
    if (mode == m_current)
        return;
    if (!m_enabled) {
        m_current = mode;
        return;
    }
    if (m_current)
        m_current->deactivate();
    m_current = mode;
    if (m_current)
        m_current->activate();
}

void IModeManager::activate()
{
    if (m_enabled && m_current)
        m_current->activate();
}

void IModeManager::deactivate()
{
    if (m_enabled && m_current)
        m_current->deactivate();
}

void IModeManager::setActive(bool active)
{
    m_active = active;
}

bool IModeManager::isActive() const
{
    return m_active;
}

bool IModeManager::isEnabled() const
{
    return m_enabled;
}

bool IModeManager::acceptsInput(IDeviceEvent* event) const
{
    // Accepting the underlying Qt event keeps it from propagating to parent widgets; while the
    // tool is disabled the event is left unaccepted.
    if (!event || !isCurrentEnabled())
        return false;
    if (event->event())
        event->event()->accept();
    return true;
}

void IModeManager::press(IDeviceEvent* event)
{
    if (acceptsInput(event))
        m_current->press(event);
}

void IModeManager::move(IDeviceEvent* event)
{
    if (acceptsInput(event))
        m_current->move(event);
}

void IModeManager::release(IDeviceEvent* event)
{
    if (acceptsInput(event))
        m_current->release(event);
}

bool IModeManager::isCurrentEnabled() const
{
    return m_current && m_current->isEnabled();
}

IModeBase* IModeManager::currentMode() const
{
    return m_current;
}

int IModeManager::modeType() const
{
    return m_type;
}

const IModeSet& IModeManager::modes() const
{
    return m_modes;
}

void IModeManager::registerModeName(const QString& name, int type)
{
    // The first registration of a name wins; a later one with another number is ignored.
    if (!m_names.contains(name))
        m_names.insert(name, type);
}

void IModeManager::unregisterModeName(const QString& name)
{
    m_names.remove(name);
}

QMap<QString, int> IModeManager::modeNames() const
{
    return m_names;
}
