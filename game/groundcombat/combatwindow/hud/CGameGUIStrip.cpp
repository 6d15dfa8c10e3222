/*
 * Keeps the HUD's unit strip, level buttons and hand display in step with the battle. Update is
 * the entry: it asks for a redraw, returns early while the battle loads or no player side exists,
 * and then refreshes level buttons, soldier slots, vehicle slots and, on request, the hands. The
 * slot methods read the player's units by index and write into windows found by numbered names.
 * Both rely on IsUnitOut to tell whether a unit still counts, on PlaceUnitButton to sink or raise
 * its button, and on SetStripBar for the bars.
 */
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/ModList.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"

#include <algorithm>

namespace Skarvelans
{

using KW50::str;
using KW50::TButton;
using KW50::TWindow;

namespace
{

constexpr const char* kSmallRoleSuffix = "_small";

// A unit is out when it can no longer act or when it has left the battlefield; the slot methods
// treat both cases alike.
bool IsUnitOut(const ICombatObject* unit)
{
    return unit->IsOutOfAction() || unit->leftBattlefield != 0;
}

// A bar of the strip: shown with the values, or hidden.
void SetStripBar(ProgressBar* bar, bool shown, int32_t maximum, int32_t value, int32_t split)
{
    if (!bar)
        return;
    // A hidden bar keeps its old maximum, value and split, so callers may pass zeros when hiding
    // it.
    SetWindowFlag(bar, TWindow::kFlagVisible, shown);
    if (!shown)
        return;
    bar->SetMaximum(maximum);
    bar->SetValue(value);
    bar->SetSplitValue(split);
}

// The small role picture of a soldier's loadout, else the loadout's own picture; none without a loadout.
std::shared_ptr<KW50::TTexture> LoadRoleThumbnail(const ICombatObject& unit)
{
    // Units that are not characters, such as vehicles, fail this cast and get no role picture, as
    // does a character without a soldier record.
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    Game* game = GetCurrentGame();
    if (!character || !character->soldier || !game)
        return nullptr;
    const Loadout* loadout = game->corporation.FindLoadout(character->soldier->loadoutName);
    if (!loadout)
        return nullptr;
    // The small picture is optional: it is looked for quietly, as the strip asks for it every frame.
    if (ModPictureExists(GetActiveMods(), loadout->image + kSmallRoleSuffix))
        if (auto small = GetModTexture(loadout->image + kSmallRoleSuffix))
            return small;
    return GetModTexture(loadout->image);
}

} // namespace

// Gives the bar a fixed full length chosen by the unit's type. A soldier whose stats say 60 hit
// points is drawn against 60 even after his own maximum has dropped to 45, so the lasting loss
// stays visible as an empty part of the bar.
int32_t CGameGUI::FullHitPoints(const ICombatObject& unit)
{
    // The unit's own maximum is the second counter, which wounds lower for good.
    if (const auto* character = dynamic_cast<const ICharacter*>(&unit))
        return character->stats.hitPoints;
    if (const auto* vehicle = dynamic_cast<const CVehicle*>(&unit))
        return vehicle->baseHitPoints;
    return unit.maxHitPoints;
}

bool CGameGUI::Update()
{
    // The redraw is requested before the early returns, so it also happens while the battle is
    // still loading.
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->Invalidate();
    CCombatWindow* window = CCombatWindow::GetInstance();
    // The loader thread builds the map and the roster that the strip reads.
    if (!window || window->IsLoading())
        return true;
    UpdateLevelButtons();
    // The slot methods use the player side without a null check; this test is what makes that
    // possible.
    if (!CPlayerControl::HasInstance())
        return true;
    UpdateSoldierSlots();
    UpdateVehicleSlots();
    // What the battle changed in a hand (a shot fired, a reload, an item taken out) shows at this update.
    if (window->hudNeedsRefresh)
    {
        // The window's flag is cleared as it is taken over, so one change in the battle leads to
        // one refresh rather than one at each update.
        window->hudNeedsRefresh = 0;
        handsRefreshPending = true;
    }
    if (handsRefreshPending)
    {
        RefreshHands();
        handsRefreshPending = false;
    }
    return true;
}

void CGameGUI::UpdateLevelButtons()
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    // The window itself is not tested here because Update has done so before calling.
    if (!window->battleMap)
        return;
    const int32_t levels = window->battleMap->GetLevelCount();
    for (int32_t i = 0; i < kLevelButtonCount; ++i)
    {
        TButton* button = GetCachedWindowAs<TButton>(str::Format("camerazoomlevel_%d", i));
        if (!button)
            continue;
        // Buttons up to the viewed level are lit, those above the map's top level hidden. On a map
        // of 4 levels viewed at level 2, buttons 0 to 2 are lit, button 3 is unlit, and higher
        // ones are not shown.
        button->SetToggleState(i <= window->viewedLevel);
        SetWindowFlag(button, kFlagShown, i < levels);
    }
}

// Sinks the button of a unit that is out, or raises a sunken one if asked. The difference between
// the background's top and the button's top is the height that sticks out. If the edge were 10 and
// the background began at 700, a button at 650 sticks out by 50 and moves to 690; at the next
// update it sticks out by exactly 10 and is left alone, so repeated calls do not move it further.
void CGameGUI::PlaceUnitButton(TWindow& button, bool out, bool rise)
{
    int32_t backgroundTop = 0;
    if (out)
    {
        SetWindowFlag(&button, kFlagShown, false);
        if (auto* toggle = dynamic_cast<TButton*>(&button))
            toggle->SetToggleState(false);
    }
    else
    {
        SetWindowFlag(&button, kFlagShown, true);
    }
    // Without a background to measure against, the flags above are still set but the button stays
    // where it is.
    if (!GetBackgroundTop(backgroundTop))
        return;
    const KW50::TRect& rect = button.GetRect();
    if (out && backgroundTop - rect.top > kSunkButtonEdge)
    {
        button.SetPosition(rect.left, backgroundTop - kSunkButtonEdge);
        // A sunken button goes behind its siblings, so that the part below the background's top
        // edge does not lie over them.
        button.Reorder(kReorderToBack);
    }
    else if (!out && rise && backgroundTop - rect.top <= kSunkButtonEdge)
    {
        // Raising rests the button's lower edge on the background's top. The test above holds only
        // for a sunken button, so one already raised and taller than the edge is not moved again.
        button.SetPosition(rect.left, backgroundTop - button.GetHeight());
    }
}

void CGameGUI::UpdateSoldierSlots()
{
    const CPlayerControl* side = CPlayerControl::GetInstance();
    for (int32_t i = 0; i < kSoldierSlotCount; ++i)
    {
        const int32_t n = i + 1;
        ICharacter* unit = i < static_cast<int32_t>(side->characters.size())
                               ? side->characters[static_cast<size_t>(i)]
                               : nullptr;
        const bool present = unit && !IsUnitOut(unit);
        if (TWindow* button = GetCachedWindow(str::Format("soldier%d", n)))
        {
            // An empty slot clears kFlagVisible, whereas PlaceUnitButton works on kFlagShown; the
            // two flags are separate.
            if (!unit)
                SetWindowFlag(button, kFlagVisible, false);
            else
                PlaceUnitButton(*button, !present, true);
        }
        SetWindowFlag(GetCachedWindow(str::Format("soldier%d_number", n)), kFlagVisible, present);
        if (!present)
        {
            SetStripBar(GetCachedWindowAs<ProgressBar>(str::Format("soldier%d_hpbar", n)), false, 0, 0, 0);
            SetStripBar(GetCachedWindowAs<ProgressBar>(str::Format("soldier%d_apbar", n)), false, 0, 0, 0);
            SetStripBar(GetCachedWindowAs<ProgressBar>(str::Format("soldier%d_moralebar", n)), false, 0, 0, 0);
            SetWindowFlag(GetCachedWindow(str::Format("soldier%d_roleimage", n)), kFlagVisible, false);
            // Everything below reads the unit, which may be null up to this point.
            continue;
        }
        SetStripBar(GetCachedWindowAs<ProgressBar>(str::Format("soldier%d_hpbar", n)), true, FullHitPoints(*unit),
                    unit->hitPoints, FullHitPoints(*unit));
        SetStripBar(GetCachedWindowAs<ProgressBar>(str::Format("soldier%d_apbar", n)), true, unit->maxAP, unit->ap,
                    unit->reservedAP);
        // The bonus can lift morale above the normal maximum. The bar's maximum then grows with
        // it: if kMoraleMax were 100, a morale of 90 with a bonus of 20 gives 110 of 110, a full
        // bar instead of a value past its end.
        const int32_t morale = unit->morale + unit->moraleBonus;
        SetStripBar(GetCachedWindowAs<ProgressBar>(str::Format("soldier%d_moralebar", n)), true,
                    std::max(ICharacter::kMoraleMax, morale), morale, morale);
        if (NonUniformScaledImage* role = GetCachedWindowAs<NonUniformScaledImage>(str::Format("soldier%d_roleimage", n)))
        {
            // When no picture is found, the one set earlier stays and is shown.
            if (auto texture = LoadRoleThumbnail(*unit))
                role->SetTexture(texture);
            SetWindowFlag(role, kFlagVisible, true);
        }
    }
}

void CGameGUI::UpdateVehicleSlots()
{
    const CPlayerControl* side = CPlayerControl::GetInstance();
    for (int32_t j = 0; j < kVehicleSlotCount; ++j)
    {
        const int32_t n = j + 1;
        ICombatObject* unit =
            j < static_cast<int32_t>(side->vehicles.size()) ? side->vehicles[static_cast<size_t>(j)] : nullptr;
        const bool present = unit && !IsUnitOut(unit);
        if (TWindow* button = GetCachedWindow(str::Format("vehicle%d", n)))
        {
            // Unlike a soldier's button, the button of a vehicle still in action is left as it is;
            // it is neither shown nor raised here.
            if (!unit)
                SetWindowFlag(button, kFlagVisible, false);
            else if (!present)
                PlaceUnitButton(*button, true, false);
        }
        SetWindowFlag(GetCachedWindow(str::Format("vehicle%d_number", n)), kFlagVisible, present);
        // An absent vehicle may be a null pointer, so each value falls back to 0 instead of being
        // read from it.
        const int32_t maxHitPoints = present ? FullHitPoints(*unit) : 0;
        SetStripBar(GetCachedWindowAs<ProgressBar>(str::Format("vehicle%d_hpbar", n)), present, maxHitPoints,
                    present ? unit->hitPoints : 0, maxHitPoints);
        SetStripBar(GetCachedWindowAs<ProgressBar>(str::Format("vehicle%d_apbar", n)), present,
                    present ? unit->maxAP : 0, present ? unit->ap : 0, present ? unit->reservedAP : 0);
    }
}

} // namespace Skarvelans
