/*
 * Turns keys and mouse events on the fight's view into selection, orders, shots, panning and
 * zooming. A left press only records where it began and starts watching the mouse. Moves then
 * either pan the view or stay within the threshold, and the release gives an order if no drag
 * began. Picking and move orders go through the same pair of conversions between window pixels and
 * kilometres, which rest on the view transform and its inverse. Orders are applied to the
 * simulation's selection, and fighters whose return is confirmed no longer take targets or
 * waypoints from the mouse.
 */
#include "engine/ui/TWindowManager.h"
#include "game/aircombat/AirCombat.h"
#include "game/aircombat/AirCombatSimulation.h"
#include "game/aircombat/AirCombatWidgets.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/HotkeyBinding.h"
#include "game/model/AircraftWeapon.h"
#include "game/model/Airplane.h"
#include "game/shell/GameShell.h"
#include "game/shell/HotkeyMatches.h"
#include "game/shell/InitGame.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/ScreenLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// A press becomes a drag once the mouse is further than this from where it went down.
constexpr int32_t kDragThreshold = 4;
// At this zoom the pan bounds are plus and minus half the view's width.
constexpr float kLeastZoom = 1.0f;
constexpr float kMostZoom = 3.0f;
// A mark's radius is the aircraft's selection size over this, times the zoom.
constexpr float kPickRadiusDivisor = 6.0f;
constexpr int32_t kRightPress = 1;
constexpr int32_t kWheelUp = 6;
constexpr int32_t kWheelDown = 7;
// Menu size before it is multiplied by the screen scale.
constexpr int32_t kMenuWidth = 80;
constexpr int32_t kMenuHeight = 50;
// Held by m_pressPoint while no left press is under way, so that field also tells whether one is.
constexpr TPoint kNoPress{-1, -1};

// The hot keys in the order they are tested; every matching one acts.
enum class HotkeyCommand
{
    kRollLeft,
    kRollRight,
    kPause,
    kFire,
    kFireAll,
    kSelect,
    kSelectAll,
};
// The index is a weapon slot for kFire and a place in the combatant list for kSelect; the other
// commands ignore it.
struct HotkeyEntry
{
    const char* action;
    HotkeyCommand command;
    int32_t index;
};
// Action names count from 1 and indexes from 0, so "ACFire3" fires slot 2.
constexpr HotkeyEntry kHotkeys[] = {
    {"ACRollLeft", HotkeyCommand::kRollLeft, 0}, {"ACRollRight", HotkeyCommand::kRollRight, 0},
    {"ACPause", HotkeyCommand::kPause, 0},       {"ACFire1", HotkeyCommand::kFire, 0},
    {"ACFire2", HotkeyCommand::kFire, 1},        {"ACFire3", HotkeyCommand::kFire, 2},
    {"ACFire4", HotkeyCommand::kFire, 3},        {"ACFireAll", HotkeyCommand::kFireAll, 0},
    {"ACSelect1", HotkeyCommand::kSelect, 0},    {"ACSelect2", HotkeyCommand::kSelect, 1},
    {"ACSelect3", HotkeyCommand::kSelect, 2},    {"ACSelectAll", HotkeyCommand::kSelectAll, 0},
};

// A button the panel does not have counts as hidden.
bool IsShownButton(const TButton* button)
{
    return button && button->IsShown();
}

// The pan's lower clamp bound for a zoom (the upper one does not depend on it).
float LowPanBound(float zoom, float width)
{
    // For a width of 800 this is -400 at zoom 1 and -1200 at zoom 2, while the upper bound stays
    // at 400.
    return -(zoom - 1.0f) * width - width / 2.0f;
}

// v keeps its place between its bounds as the lower bound moves.
float KeepRelative(float v, float oldLow, float newLow, float high)
{
    // Equal bounds would make the division below divide by zero.
    if (high == oldLow)
        return newLow;
    // With v = 0 between -400 and 400, t is 0.5; a new lower bound of -1200 then gives -1200 + 0.5
    // * 1600 = -400.
    const float t = (v - oldLow) / (high - oldLow);
    return newLow + t * (high - newLow);
}

} // namespace

// Returns false on every path, even after acting on a key. While a question is open or the view is
// hidden nothing happens; otherwise any key event, a release included, first closes the context
// menu.
bool AirCombat::HandleKey(const KeyboardMessage& key)
{
    AirCombatSimulation& fight = *m_simulation;
    if (fight.questionOpen || !IsShown())
        return false;
    CloseContextMenu();
    if (!key.down)
        return false;
    const KeyBindingTable& bindings = GetGameShell().game.GetConfig().keyBindings;
    for (const HotkeyEntry& entry : kHotkeys)
    {
        if (!HotkeyMatches(GetHotkeyBinding(bindings, FindHotkeyFunction(str(entry.action))), key, false))
            continue;
        switch (entry.command)
        {
        case HotkeyCommand::kRollLeft:
        case HotkeyCommand::kRollRight:
            // Of the selection, only fighters that have a panel, can evade and have a cooldown of
            // exactly zero start the roll; the rest are passed over.
            for (AirCombatant* a : fight.selection)
                if (a->panelSlot >= 0 && a->airplane->canEvade && a->evadeCooldown == 0.0f)
                    fight.StartEvade(a->panelSlot, entry.command == HotkeyCommand::kRollLeft);
            break;
        case HotkeyCommand::kPause:
            // Passes true while time is running and false while it stands still, so the same key
            // pauses and resumes.
            OnPauseAirCombat(fight.timeFactor != 0.0f);
            break;
        case HotkeyCommand::kFire:
            // A single slot is fired only with exactly one fighter selected; with two selected the
            // key does nothing, unlike kFireAll, which goes through them all.
            if (fight.selection.size() == 1)
                FireAtTarget(*fight.selection[0], entry.index);
            break;
        case HotkeyCommand::kFireAll:
            for (AirCombatant* a : fight.selection)
                FireAll(*a);
            break;
        case HotkeyCommand::kSelect:
            // The index counts through all combatants, so a place held by a UFO or a dead fighter
            // selects nothing.
            if (static_cast<size_t>(entry.index) < fight.combatants.size())
            {
                AirCombatant& a = *fight.combatants[static_cast<size_t>(entry.index)];
                if (a.isPlayer && a.alive)
                    SelectFighter(a, false);
            }
            break;
        case HotkeyCommand::kSelectAll:
        {
            // The first fighter is passed with false, as in a plain click, and later ones with
            // true. Counting stops at kPanelCount.
            int32_t chosen = 0;
            for (const auto& a : fight.combatants)
                if (chosen < kPanelCount && a->isPlayer && a->alive)
                    SelectFighter(*a, chosen++ > 0);
            break;
        }
        }
    }
    return false;
}

// Needs a target that is still fighting, even to switch an automatic weapon. Such a weapon is only
// toggled here, while any other fires one shot if CanFire allows it.
void AirCombat::FireAtTarget(AirCombatant& a, int32_t slot)
{
    if (!a.target || !a.target->IsFighting())
        return;
    const AircraftWeapon* weapon = a.airplane->GetWeaponSlot(slot);
    if (!weapon)
        return;
    if (IsAutomaticWeapon(*weapon))
        ToggleAutoFire(a, slot);
    else if (m_simulation->CanFire(slot, a, a.target))
        m_simulation->Fire(a, a.target, nullptr, slot);
}

// Automatic weapons are only ever switched on here, so pressing the key again does not silence
// them as ToggleAutoFire would.
void AirCombat::FireAll(AirCombatant& a)
{
    for (int32_t slot = 0; slot < AirCombatant::kSlotCount; ++slot)
    {
        const AircraftWeapon* weapon = a.airplane->GetWeaponSlot(slot);
        if (!weapon)
            continue;
        if (!IsAutomaticWeapon(*weapon))
        {
            if (m_simulation->CanFire(slot, a, a.target))
                m_simulation->Fire(a, a.target, nullptr, slot);
        }
        else if (!a.airplane->slotEnabled[slot])
            a.airplane->slotEnabled[slot] = true;
    }
}

void AirCombat::ToggleAutoFire(AirCombatant& a, int32_t slot)
{
    // The slot is checked because it indexes slotEnabled directly.
    if (slot >= 0 && slot < AirCombatant::kSlotCount)
        a.airplane->slotEnabled[slot] = !a.airplane->slotEnabled[slot];
}

TPoint AirCombat::ToWindowPoint(const TPoint& point) const
{
    TWindowManager* manager = GetWindowManager();
    TPoint local = point;
    // Under the capture the point comes in screen pixels.
    if (manager && manager->IsOfferingToWatchers())
        ScreenToClient(local);
    return local;
}

// The right and bottom edges lie outside the view. Watching starts with the press, so that the
// moves and the release reach this window even when the mouse has left it.
bool AirCombat::OnMouseDown(const TPoint& point)
{
    const bool inside = point.x >= m_viewRect.left && point.x < m_viewRect.right &&
                        point.y >= m_viewRect.top && point.y < m_viewRect.bottom;
    if (inside)
    {
        m_pressPoint = point;
        if (TWindowManager* manager = GetWindowManager())
            manager->AddEventWatcher(this);
    }
    return false;
}

bool AirCombat::OnMouseMove(const TPoint& screenPoint)
{
    const TPoint point = ToWindowPoint(screenPoint);
    if (m_pressPoint == kNoPress)
    {
        // Kept up to date without a press too, so the next drag measures its first step from a
        // recent point.
        m_lastMousePoint = point;
        return true;
    }
    // Each axis is tested alone: 4 pixels is still a click, 5 is a drag. Once set, m_dragging
    // stays set until the release, even if the mouse comes back to its start.
    if (!m_dragging && (std::abs(point.x - m_pressPoint.x) > kDragThreshold ||
                        std::abs(point.y - m_pressPoint.y) > kDragThreshold))
        m_dragging = true;
    if (m_dragging)
    {
        // The step is taken from the last move, not from the press, so the view does not jump when
        // a drag begins. Press at x 100, move to 103, then 106: the drag starts and shifts the
        // view by 3.
        m_viewOffset.x += static_cast<float>(point.x - m_lastMousePoint.x);
        m_viewOffset.y += static_cast<float>(point.y - m_lastMousePoint.y);
        ClampView();
    }
    m_lastMousePoint = point;
    return true;
}

bool AirCombat::OnMouseUp(const TPoint& screenPoint)
{
    const TPoint point = ToWindowPoint(screenPoint);
    // Must come before the resets below, which wipe the two fields that tell a click from a drag.
    if (!m_dragging && m_pressPoint != kNoPress)
        ReleaseOrder(point);
    // Queued instead of removed here, as this call can come while the window manager is still
    // offering the event to its watchers.
    GetGameShell().deferredWatcherRemovals.push_back(this);
    m_pressPoint = kNoPress;
    m_dragging = false;
    return true;
}

// A click on a fighter selects it, a click on a UFO makes it the selection's target, and a click
// on empty space is a move order.
void AirCombat::ReleaseOrder(const TPoint& point)
{
    AirCombatSimulation& fight = *m_simulation;
    AirCombatant* picked = PickCombatant(point);
    if (picked && picked->isPlayer)
    {
        SelectFighter(*picked, false);
        return;
    }
    if (picked)
    {
        for (AirCombatant* a : fight.selection)
        {
            if (a->returnConfirmed)
                continue;
            // An attack order calls off a retreat, whereas the move order below leaves retreating
            // fighters on their way.
            if (a->retreating)
                fight.CancelRetreat(*a);
            a->waypoints.clear();
            fight.SetTarget(picked, *a);
        }
        return;
    }
    // The formation is measured from selection[0], so there must be one.
    if (fight.selection.empty())
        return;
    // The selection flies to the point in its formation: each keeps its offset from the first.
    const TVec2 lead = fight.selection[0]->position;
    const TVec2 destination = ScreenToWorld(point);
    const auto side = static_cast<float>(fight.combatAreaSize);
    for (AirCombatant* a : fight.selection)
    {
        if (a->returnConfirmed || a->retreating)
            continue;
        // With the first fighter at (10, 10), another at (12, 9) and a click at (30, 20), the
        // other flies to (32, 19). The edge test is therefore made for each fighter, and one may
        // retreat while the rest stay; a point exactly on the edge is still inside.
        const TVec2 waypoint = destination + (a->position - lead);
        a->waypoints.clear();
        a->waypoints.push_back(waypoint);
        // A point outside the area is a way out of the fight.
        if (waypoint.x < 0.0f || waypoint.x > side || waypoint.y < 0.0f || waypoint.y > side)
            a->retreating = true;
    }
}

bool AirCombat::OnMouseEvent(const TPoint& point, int32_t kind)
{
    // Nothing is handled during a left press, so zooming or retargeting cannot disturb a drag.
    if (m_pressPoint != kNoPress)
        return false;
    AirCombatSimulation& fight = *m_simulation;
    if (kind == kRightPress)
    {
        // Over empty space this is null, and the selection is then given a null target. Waypoints
        // and retreats are left as they are, unlike with a left click.
        AirCombatant* picked = PickCombatant(point);
        if (picked && picked->isPlayer)
            OpenContextMenu(*picked, point);
        else
            for (AirCombatant* a : fight.selection)
                if (!a->returnConfirmed)
                    fight.SetTarget(picked, *a);
    }
    else if (kind == kWheelUp || kind == kWheelDown)
    {
        // Kept because the pan is rescaled from the old zoom's bound to the new one's.
        const float oldZoom = m_zoom;
        const float step = GetGameShell().game.GetConfig().zoomSpeed;
        m_zoom = std::clamp(m_zoom + (kind == kWheelUp ? step : -step), kLeastZoom, kMostZoom);
        const auto w = static_cast<float>(m_viewRect.right - m_viewRect.left);
        const auto h = static_cast<float>(m_viewRect.bottom - m_viewRect.top);
        m_viewOffset.x =
            KeepRelative(m_viewOffset.x, LowPanBound(oldZoom, w), LowPanBound(m_zoom, w), w / 2.0f);
        m_viewOffset.y =
            KeepRelative(m_viewOffset.y, LowPanBound(oldZoom, w), LowPanBound(m_zoom, w), h / 2.0f);
        ClampView();
    }
    return true;
}

void AirCombat::OpenContextMenu(const AirCombatant& a, const TPoint& point)
{
    // The menu offers just the actions whose buttons the fighter's panel shows, so a fighter
    // without a panel gets none.
    if (a.panelSlot < 0 || a.panelSlot >= kPanelCount)
        return;
    const FighterUI& panel = m_panels[static_cast<size_t>(a.panelSlot)];
    const float scale = GetScreenLayout().screenScaleY;
    auto* menu = new ContextMenu;
    AddChild(menu, true);
    // Both sides use the vertical scale, which keeps the menu's shape: at 1.5 it is 120 by 75.
    menu->Setup(point.x, point.y, static_cast<int32_t>(kMenuWidth * scale),
                static_cast<int32_t>(kMenuHeight * scale), a.airplane->GetName(),
                IsShownButton(panel.afterburnerButton), IsShownButton(panel.evadeButton),
                IsShownButton(panel.retreatButton), panel.picture);
    // m_contextMenu still holds the previous menu here, so that one is closed and not the new one.
    // Storing the new pointer first would close the menu just opened.
    CloseContextMenu();
    m_contextMenu = menu;
}

TVec2 AirCombat::ScreenToWorld(const TPoint& point) const
{
    // The third component of 1 lets the transform's translation take effect.
    const TVec3 p =
        TVec3(static_cast<float>(point.x), static_cast<float>(point.y), 1.0f) * m_inverseViewTransform;
    const auto w = static_cast<float>(m_viewRect.right - m_viewRect.left);
    const auto n = static_cast<float>(m_simulation->combatAreaSize);
    // The view's width spans the whole area and both axes share that scale. With a width of 800
    // and an area of 100 km, 200 pixels from the left edge is 25 km.
    return TVec2((p.x - static_cast<float>(m_viewRect.left)) * n / w,
                 (p.y - static_cast<float>(m_viewRect.top)) * n / w);
}

TVec2 AirCombat::WorldToScreen(const AirCombatant& a) const
{
    return WorldPointToScreen(a.position);
}

// The reverse of ScreenToWorld, so m_viewTransform and m_inverseViewTransform must be kept in
// step, or clicks would miss the marks.
TVec2 AirCombat::WorldPointToScreen(const TVec2& km) const
{
    const auto w = static_cast<float>(m_viewRect.right - m_viewRect.left);
    const auto n = static_cast<float>(m_simulation->combatAreaSize);
    const TVec3 p = TVec3(static_cast<float>(m_viewRect.left) + km.x * w / n,
                          static_cast<float>(m_viewRect.top) + km.y * w / n, 1.0f) *
                    m_viewTransform;
    return TVec2(p.x, p.y);
}

// A combatant qualifies if the point lies within its mark on the screen; among overlapping marks
// the one nearest in kilometres wins. Returns null if no living combatant is hit.
AirCombatant* AirCombat::PickCombatant(const TPoint& point) const
{
    const TVec2 world = ScreenToWorld(point);
    const TVec2 at(static_cast<float>(point.x), static_cast<float>(point.y));
    AirCombatant* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& a : m_simulation->combatants)
    {
        if (!a->alive)
            continue;
        // A selection size of 48 at zoom 2 gives a radius of 16 pixels.
        const float radius = static_cast<float>(a->airplane->selectionSize) * m_zoom / kPickRadiusDivisor;
        const TVec2 offset = WorldToScreen(*a) - at;
        if (offset.x * offset.x + offset.y * offset.y > radius * radius)
            continue;
        const TVec2 apart = a->position - world;
        const float distance = apart.x * apart.x + apart.y * apart.y;
        // Distances stay squared, as only their order matters, and on a tie the earlier combatant
        // is kept.
        if (!best || distance < bestDistance)
        {
            best = a.get();
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace Skarvelans
