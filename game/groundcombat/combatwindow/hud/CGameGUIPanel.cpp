/*
 * Fills two parts of the combat HUD from a combat unit: the soldier panel and the action point
 * reserve panel. UpdateSoldierPanel sets the bars shared by both kinds of unit, then hands over to
 * a vehicle or a character path, and the character path goes on to lay out the weapon buttons and
 * the grenade selector. Both paths share the window cache, whose primary button entry may point at
 * either the wide or the narrow button, so the order of restoring, looking up and placing buttons
 * matters. UpdateReservePanel first resets its rows and then lights up the modes the unit's weapon
 * offers and its points can pay for.
 */
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/IItem.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Armour.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "game/model/Weapon.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/TranslateLabel.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace Skarvelans
{

using KW50::str;
using KW50::TButton;
using KW50::TColor;
using KW50::TText;
using KW50::TWindow;

namespace
{

// White is the normal text colour and red marks a count of 0. The highlight marks the chosen
// reserve, and grey marks a reserve row that cannot be taken.
const TColor kPanelWhite(1.0f, 1.0f, 1.0f, 1.0f);
const TColor kPanelRed(1.0f, 0.0f, 0.0f, 1.0f);
const TColor kPanelHighlight(1.0f, 0.77f, 0.0f, 1.0f);
const TColor kPanelGrey(0.39f, 0.39f, 0.39f, 1.0f);

constexpr const char* kFirstWeapon = "first_weapon";
// Also the key of the cache entry that ArrangeWeaponButtons points at the first_weapon window for
// one-handed weapons, so a lookup by this name does not always give the window of this name.
constexpr const char* kPrimaryButton = "primary_wep";
constexpr const char* kSecondaryButton = "secondary_wep";
constexpr const char* kSelectorTile = "grenadeselector_tile";
constexpr const char* kFlareName = "weapon.grenade.flare";
constexpr const char* kNotAvailableLabel = "GcGUI.Labels.NotAvailable";
constexpr const char* kInfinityLabel = "Infinity";
constexpr const char* kThrowCostLabel = "GcGUI.GrenadeSelector.ThrowCost";
constexpr const char* kHandsFullLabel = "GcGUI.GrenadeSelector.HandsFull";
constexpr const char* kTotalCostLabel = "GcGUI.GrenadeSelector.TotalCost";
// Over this the morale text reads as full and the limiter shows.
constexpr int32_t kMoraleShownMax = 99;
// Names longer than these are drawn smaller.
constexpr int32_t kFullScaleNameLength = 21;
constexpr int32_t kMediumScaleNameLength = 26;
constexpr float kMediumNameScale = 0.9f;
constexpr float kSmallNameScale = 0.8f;
constexpr float kFlareTextAngle = 90.0f;
constexpr float kPercent = 0.01f;

// The windows that lie over the weapon buttons; they go with the weapon buttons when the grenade selector
// opens or closes.
constexpr std::array<const char*, 18> kHandOverlayNames = {
    "primary_wep_single_shot",
    "primary_wep_single_shot_img_inactive",
    "primary_wep_single_shot_img_active",
    "primary_wep_burst_fire",
    "primary_wep_burst_fire_img_active",
    "primary_wep_burst_fire_img_inactive",
    "primary_wep_melee_mode",
    "primary_wep_clip_size",
    "secondary_wep_single_shot",
    "secondary_wep_single_shot_img_inactive",
    "secondary_wep_single_shot_img_active",
    "secondary_wep_burst_fire",
    "secondary_wep_burst_fire_img_active",
    "secondary_wep_burst_fire_img_inactive",
    "secondary_wep_melee_mode",
    "secondary_wep_clip_size",
    "first_wep_timer",
    "second_wep_timer",
};

// The reserve modes of the panel: mode number, cost text, label and button.
struct tReserveRow
{
    int32_t mode;
    const char* costText;
    const char* label;
    const char* button;
};
// The mode numbers are compared directly with the unit's reserveMode and passed to GetReserveCost,
// so they must stay in step with the constants below and with the literal 1 tested there.
constexpr std::array<tReserveRow, 4> kReserveRows = {{
    {1, "snap_reserve_aps", "snap_reserve_txt", "snap_reserve"},
    {2, "normal_reserve_aps", "normal_reserve_txt", "normal_reserve"},
    {3, "aimed_reserve_aps", "aimed_reserve_txt", "aimed_reserve"},
    {4, "burst_reserve_aps", "burst_reserve_txt", "auto_reserve"},
}};
constexpr int32_t kReserveAimed = 3;
constexpr int32_t kReserveBurst = 4;
// The single-shot sets whose costs the modes reserve: snap, normal, and the two aimed ones.
constexpr int32_t kSnapSet = 0;
constexpr int32_t kNormalSet = 1;
// Mode 3 covers both aimed sets; GetReserveCost takes the dearer one.
constexpr int32_t kAimedSet = 2;
constexpr int32_t kCarefulAimedSet = 3;

// Moves the window in its parent's order and sets or clears its enabled bit.
void PlaceAndEnable(TWindow* window, int32_t reorder, bool enabled)
{
    // Callers pass cache lookups straight in, so a layout that lacks a window simply skips it. The
    // helpers below that take a bar, text or image do the same.
    if (!window)
        return;
    window->Reorder(reorder);
    SetWindowFlag(window, TWindow::kFlagShown, enabled);
}

str ValueText(int32_t value, int32_t maximum)
{
    return str::Format("%d/%d", value, maximum);
}

str CountText(int32_t count)
{
    return str::Format("%i", count);
}

// Falls back to the bare label key, without the value, when there is no platform or string table.
str LabelWithArgument(const char* label, int32_t value)
{
    const KW50::TPlatform* platform = KW50::TPlatform::Get();
    const KW50::TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    return strings ? strings->GetString(str(label), CountText(value)) : str(label);
}

void SetBar(ProgressBar* bar, int32_t maximum, int32_t value, int32_t split)
{
    if (!bar)
        return;
    bar->SetMaximum(maximum);
    bar->SetValue(value);
    bar->SetSplitValue(split);
}

void SetText(TText* text, const str& value)
{
    if (text)
        text->SetText(value);
}

void SetTextColour(TText* text, const TColor& colour)
{
    if (text)
        text->SetColor(colour);
}

void SetPicture(NonUniformScaledImage* image, const std::shared_ptr<KW50::TTexture>& texture)
{
    if (image)
        image->SetTexture(texture);
}

// Picks the draw scale by length: 21 characters give 1.0, 22 to 26 give 0.9, and 27 or more give
// 0.8.
float NameScale(const str& name)
{
    const int32_t length = name.Length();
    if (length <= kFullScaleNameLength)
        return 1.0f;
    return length <= kMediumScaleNameLength ? kMediumNameScale : kSmallNameScale;
}

// A counter turned about the centre of its text.
void SetRotatedCount(TText& text, const str& value, float degrees)
{
    text.SetText(value);
    text.SetColor(kPanelWhite);
    SetWindowFlag(&text, TWindow::kFlagVisible, true);
    // The box is measured after the text is set, because the pivot is the middle of the new text.
    // Measured earlier, it would be the middle of the old one.
    const KW50::TRect box = text.GetTextRect();
    text.SetRotation(degrees, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// Without a combat window this answers false, so the panels still update.
bool IsBattleLoading()
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    return window && window->IsLoading();
}

// The name of a cached window as a str, made once for each name: the panel is filled every frame, and a
// str made for every lookup cost more than the lookup. Only for names written in this file, kept for the
// whole run: the str is found by the text's address, so a text that changed or went away would find the
// name it held before.
const str& WindowName(const char* name)
{
    // One map for each thread, so no lock is needed. The returned reference stays good as more
    // names are added, because an unordered_map keeps its elements in place when it rehashes.
    thread_local std::unordered_map<const char*, str> made;
    auto found = made.find(name);
    if (found == made.end())
        found = made.emplace(name, str(name)).first;
    return found->second;
}

} // namespace

// Picks the weapon whose costs the reserve rows show. A vehicle gives its first mounted weapon, or
// the second if the first is empty. A character gives the weapon in slot 1 before the one in slot
// 0, passing over items of another kind. The result is null when there is nothing to fire.
CWeapon* CGameGUI::GetReserveWeapon(ICombatObject& unit)
{
    if (auto* vehicle = dynamic_cast<CVehicle*>(&unit))
        return vehicle->weapons[0] ? vehicle->weapons[0] : vehicle->weapons[1];
    auto* character = dynamic_cast<ICharacter*>(&unit);
    if (!character)
        return nullptr;
    for (int32_t slot : {1, 0})
    {
        IItem* item = character->GetItemInSlot(slot);
        if (item && item->kind == IItem::kKindWeapon)
            return dynamic_cast<CWeapon*>(item);
    }
    return nullptr;
}

// Gives the action points a reserve mode must hold back, or 0 when the weapon has no properties or
// lacks that kind of fire. Any mode other than burst, aimed and 1 is costed as a normal shot.
int32_t CGameGUI::GetReserveCost(const CWeapon& weapon, const ICombatObject& unit, int32_t mode)
{
    const tWeaponProps* props = weapon.props;
    if (!props)
        return 0;
    if (mode == kReserveBurst)
        return props->hasBurst ? weapon.GetBurstAPCost(&unit) : 0;
    if (!props->hasSingleShot)
        return 0;
    // Reserving the larger cost leaves enough for either aimed shot: with costs of 40 and 55 the
    // reserve is 55.
    if (mode == kReserveAimed)
        return std::max(CWeapon::GetFireModeAPCost(props, &unit, kCarefulAimedSet),
                        CWeapon::GetFireModeAPCost(props, &unit, kAimedSet));
    return CWeapon::GetFireModeAPCost(props, &unit, mode == 1 ? kSnapSet : kNormalSet);
}

// Points the primary button's cache entry back at the wide button after ArrangeWeaponButtons has
// swapped in the narrow one. The remembered wide button is used if there is one, otherwise the
// children are searched by name. It changes only the cache; placing and enabling are left to the
// caller.
void CGameGUI::RestorePrimaryWeaponButton()
{
    SetCachedWindow(WindowName(kPrimaryButton),
                    m_widePrimaryButton ? m_widePrimaryButton : FindChild(str(kPrimaryButton), kUnlimitedDepth));
}

// Does nothing until the panel's own background window is in the cache, so it can be called before
// the panel is built.
void CGameGUI::UpdateSoldierPanel(ICombatObject* unit)
{
    // The loader thread is still building the units.
    if (!unit || IsBattleLoading() || !GetCachedWindow(WindowName("soldierinfobg")))
        return;
    const TWindow* tile = GetCachedWindow(WindowName(kSelectorTile));
    // Read once before anything is changed and passed down, so that the button layout and the
    // selector contents agree within one update.
    const bool selectorOpen = tile && tile->IsShown();
    // Hit points below 0 show as 0; the bar's second part shows what wounds took for good.
    const int32_t hitPoints = std::max(unit->hitPoints, 0);
    const int32_t fullHitPoints = FullHitPoints(*unit);
    // The full hit points set the length, the current maximum is the value, and the remaining
    // points are the split. With 60 full, a maximum worn down to 50 and 30 left, the bar gets 60,
    // 50 and 30 and the text reads 30/60.
    SetBar(GetCachedWindowAs<ProgressBar>(WindowName("hpbar")), fullHitPoints, unit->maxHitPoints, hitPoints);
    SetText(GetCachedWindowAs<TText>(WindowName("hpvalue")), ValueText(hitPoints, fullHitPoints));
    SetBar(GetCachedWindowAs<ProgressBar>(WindowName("apbar")), unit->maxAP, unit->ap, unit->reservedAP);
    SetText(GetCachedWindowAs<TText>(WindowName("apvalue")), ValueText(unit->ap, unit->maxAP));
    if (unit->isVehicle)
        UpdateVehiclePanel(*unit);
    else
        UpdateCharacterPanel(*unit, selectorOpen);
}

// Blanks or disables what only a soldier has, because the same windows may still hold the last
// selected soldier. UpdateCharacterPanel turns these windows on again when a character is
// selected.
void CGameGUI::UpdateVehiclePanel(ICombatObject& unit)
{
    // A value of 0 out of 1 leaves the morale bar empty; the text beside it says that morale does
    // not apply.
    SetBar(GetCachedWindowAs<ProgressBar>(WindowName("moralebar")), 1, 0, 0);
    SetText(GetCachedWindowAs<TText>(WindowName("moralevalue")), TranslateLabel(str(kNotAvailableLabel)));
    for (const char* name : {"moralevalue_limiter", "soldierImage", "soldierRankImage", "soldierRoleImage",
                             "bleedingWoundsIcon"})
        SetWindowFlag(GetCachedWindow(WindowName(name)), kFlagVisible, false);

    // Stays null for a vehicle without a campaign record. The picture is then cleared and the name
    // text is left alone.
    const Vehicle* record = nullptr;
    if (const auto* vehicle = dynamic_cast<const CVehicle*>(&unit))
        record = vehicle->campaignVehicle;
    if (NonUniformScaledImage* image = GetCachedWindowAs<NonUniformScaledImage>(WindowName("vehicleImage")))
    {
        image->SetTexture(record ? record->GetImagePath(false) : nullptr);
        SetWindowFlag(image, kFlagVisible, true);
    }
    if (TText* name = GetCachedWindowAs<TText>(WindowName("soldiername")); name && record)
    {
        // UpdateCharacterPanel may have shrunk this text for a long soldier name, so the scale is
        // put back.
        name->SetDrawScale(1.0f);
        // The callsign wins over the plain name whenever it is not empty.
        name->SetText(record->callsign.Length() > 0 ? record->callsign : record->name);
    }

    // A vehicle's weapons take the wide button.
    TWindow* firstWeapon = GetCachedWindow(WindowName(kFirstWeapon));
    // True when the last character left the narrow button in the primary entry. It has to be put
    // right before the lookup below, or the narrow button would be enabled there and disabled
    // again one line later, and the wide one would never come up.
    if (firstWeapon && GetCachedWindow(WindowName(kPrimaryButton)) == firstWeapon)
    {
        RestorePrimaryWeaponButton();
        handsRefreshPending = true;
    }
    PlaceAndEnable(GetCachedWindow(WindowName(kPrimaryButton)), kReorderToFront, true);
    PlaceAndEnable(firstWeapon, kReorderToBack, false);
    PlaceAndEnable(GetCachedWindow(WindowName(kSecondaryButton)), kReorderToBack, false);
    PlaceAndEnable(GetCachedWindow(WindowName("primary_wep_clip_size")), kReorderToFront, false);

    SetWindowFlag(GetCachedWindow(WindowName("first_wep_timer")), kFlagVisible, false);
    SetWindowFlag(GetCachedWindow(WindowName("second_wep_timer")), kFlagVisible, false);
    CloseGrenadeSelector();
    for (const char* name : {"grenade_selector", "weapon_reload", "crouch", "soldier_inv"})
        SetWindowFlag(GetCachedWindow(WindowName(name)), kFlagShown, false);
    SetPicture(GetCachedWindowAs<NonUniformScaledImage>(WindowName("grenade_image")), nullptr);
    SetText(GetCachedWindowAs<TText>(WindowName("grenade_counter")), str());
    SetText(GetCachedWindowAs<TText>(WindowName("ammo_counter")), str());
}

// Fills the panel in three stages: the soldier's own data, then ammunition and throwables, then
// the weapon buttons. The last stage depends on the throwables, because an empty list closes the
// selector and so decides which buttons show.
void CGameGUI::UpdateCharacterPanel(ICombatObject& unit, bool selectorOpen)
{
    auto* character = dynamic_cast<ICharacter*>(&unit);
    if (!character)
        return;
    Soldier* soldier = character->soldier;

    const int32_t morale = character->morale + character->moraleBonus;
    // A bonus can lift morale above the usual maximum, so the bar's maximum grows with it and the
    // value never exceeds the bar.
    const int32_t moraleMax = std::max(ICharacter::kMoraleMax, morale);
    SetBar(GetCachedWindowAs<ProgressBar>(WindowName("moralebar")), moraleMax, morale, morale);
    // With 90 morale and a bonus of 15 the bar gets the true 105, while the text reads 99/99 and
    // the limiter appears.
    SetText(GetCachedWindowAs<TText>(WindowName("moralevalue")),
            morale > kMoraleShownMax ? ValueText(kMoraleShownMax, kMoraleShownMax) : ValueText(morale, moraleMax));
    SetWindowFlag(GetCachedWindow(WindowName("moralevalue_limiter")), kFlagVisible, morale > kMoraleShownMax);

    // The soldier's pictures; empty without a soldier record or loadout.
    Game* game = GetCurrentGame();
    // The loadout only supplies the role picture. It is looked up by the name stored in the
    // soldier's record, so it needs both a soldier and a running game.
    const Loadout* loadout =
        soldier && game ? game->corporation.FindLoadout(soldier->loadoutName) : nullptr;
    SetPicture(GetCachedWindowAs<NonUniformScaledImage>(WindowName("soldierImage")),
               soldier ? soldier->GetPortraitImage() : nullptr);
    SetPicture(GetCachedWindowAs<NonUniformScaledImage>(WindowName("soldierRankImage")),
               soldier ? soldier->GetRankImage(m_smallLayout) : nullptr);
    SetPicture(GetCachedWindowAs<NonUniformScaledImage>(WindowName("soldierRoleImage")),
               loadout ? GetModTexture(loadout->image) : nullptr);
    for (const char* name : {"soldierImage", "soldierRankImage", "soldierRoleImage"})
        SetWindowFlag(GetCachedWindow(WindowName(name)), kFlagVisible, true);
    SetWindowFlag(GetCachedWindow(WindowName("bleedingWoundsIcon")), kFlagVisible,
                  character->bleedingWounds > 0);
    SetWindowFlag(GetCachedWindow(WindowName("vehicleImage")), kFlagVisible, false);

    if (TText* nameText = GetCachedWindowAs<TText>(WindowName("soldiername")))
    {
        const str name = soldier ? soldier->GetRankedName() : unit.name;
        nameText->SetDrawScale(NameScale(name));
        nameText->SetText(name);
    }
    if (soldier)
        SetPicture(GetCachedWindowAs<NonUniformScaledImage>(WindowName("soldierflag")),
                   soldier->GetFlagImage());

    // Reload and spare clips follow the weapon that fires, not a throwable made ready.
    const CWeapon* weapon = character->ICharacter::GetActiveWeapon();
    const bool singleUse = weapon && weapon->props && weapon->props->isMonoUse;
    // Counts the spare ammunition for the active slot only, and is 0 with no weapon in use.
    const int32_t spare = weapon ? character->CountCarriedAmmo(character->GetActiveWeaponSlot()) : 0;
    const bool reloadable = weapon && !singleUse;
    TWindow* reload = GetCachedWindow(WindowName("weapon_reload"));
    // Two separate flags: the button is visible for any weapon that is not single-use, but enabled
    // only when there is something to load. With no spares left it stays in view, disabled, beside
    // a red 0.
    SetWindowFlag(reload, kFlagShown, spare > 0 && !singleUse);
    SetWindowFlag(reload, kFlagVisible, reloadable);
    SetWindowFlag(GetCachedWindow(WindowName("ammo_image")), kFlagVisible, reloadable);
    if (TText* counter = GetCachedWindowAs<TText>(WindowName("ammo_counter")))
    {
        SetWindowFlag(counter, kFlagVisible, reloadable);
        if (weapon)
        {
            counter->SetText(CountText(spare));
            counter->SetColor(spare > 0 ? kPanelWhite : kPanelRed);
        }
    }
    SetWindowFlag(GetCachedWindow(WindowName("crouch")), kFlagShown, true);
    SetWindowFlag(GetCachedWindow(WindowName("soldier_inv")), kFlagShown, true);

    if (TWindow* timer = GetCachedWindow(WindowName("first_wep_timer")))
        CGroundCombat::SetAmmoLabel(&unit, 1, timer);
    if (TWindow* timer = GetCachedWindow(WindowName("second_wep_timer")))
        CGroundCombat::SetAmmoLabel(&unit, 0, timer);

    // Throwables by name.
    std::map<str, int32_t> throwables;
    const bool bigGunsOnly = soldier && soldier->carried.armour && soldier->carried.armour->bigGunsOnly;
    // Means that nothing is chosen. Adding entries to a std::map does not invalidate end(), so
    // this can be taken before the map is filled and compared afterwards.
    auto chosen = throwables.end();
    // Armour that allows big guns only shuts off throwables: the map stays empty and nothing is
    // chosen.
    if (bigGunsOnly)
    {
        SetWindowFlag(GetCachedWindow(WindowName("grenade_selector")), kFlagShown, false);
        SetPicture(GetCachedWindowAs<NonUniformScaledImage>(WindowName("grenade_image")), nullptr);
        SetText(GetCachedWindowAs<TText>(WindowName("grenade_counter")), str());
    }
    else
    {
        character->CountThrowables(throwables);
        // Only a CHumanCharacter carries a selection; other characters get -1, which the range
        // check below rejects.
        const auto* human = dynamic_cast<const CHumanCharacter*>(character);
        const int32_t index = human ? human->selectedThrowable : -1;
        // The selection is a position in the map's order, which is sorted by name.
        // FillGrenadeSelector walks the same order, so index 2 is the third name and matches
        // grenade entry 3. An index past the end chooses nothing.
        if (index >= 0 && index < static_cast<int32_t>(throwables.size()))
            chosen = std::next(throwables.begin(), index);
        SetWindowFlag(GetCachedWindow(WindowName("grenade_selector")), kFlagShown, !throwables.empty());
        if (selectorOpen && throwables.empty())
        {
            CloseGrenadeSelector();
            // Closed now: the weapon buttons below come back as for a closed selector.
            selectorOpen = false;
        }
        if (TWindow* image = GetCachedWindow(WindowName("grenade_image")))
        {
            if (chosen != throwables.end())
                SetGrenadeImage(image, chosen->first);
            else
                SetPicture(GetCachedWindowAs<NonUniformScaledImage>(WindowName("grenade_image")), nullptr);
        }
        if (TText* counter = GetCachedWindowAs<TText>(WindowName("grenade_counter")))
        {
            // The flare shows the infinity label turned on its side, whatever its count. Other
            // throwables show their number upright, and the counter is hidden when nothing is
            // chosen or the count is 0.
            if (chosen != throwables.end() && chosen->first == kFlareName)
                SetRotatedCount(*counter, TranslateLabel(str(kInfinityLabel)), kFlareTextAngle);
            else if (chosen != throwables.end() && chosen->second > 0)
                SetRotatedCount(*counter, CountText(chosen->second), 0.0f);
            else
                SetWindowFlag(counter, kFlagVisible, false);
        }
    }

    // Comes before the overlays are raised: both go to the front, and the overlays have to end up
    // above the buttons they lie on.
    ArrangeWeaponButtons(unit, selectorOpen);
    if (!selectorOpen)
    {
        for (const char* name : kHandOverlayNames)
            PlaceAndEnable(GetCachedWindow(WindowName(name)), kReorderToFront, true);
    }
    else
    {
        // Restoring first lets the loop below reach the wide button as well as the narrow ones. It
        // also makes ArrangeWeaponButtons see the wide layout on the first update after the
        // selector closes, so it places the narrow buttons again instead of returning early.
        RestorePrimaryWeaponButton();
        for (const char* name : {kPrimaryButton, kFirstWeapon, kSecondaryButton})
            SetWindowFlag(GetCachedWindow(WindowName(name)), kFlagShown, false);
        for (const char* name : kHandOverlayNames)
            SetWindowFlag(GetCachedWindow(WindowName(name)), kFlagShown, false);
        FillGrenadeSelector(unit, throwables, chosen != throwables.end() ? chosen->first : str());
    }
    SetCrouchToggle(character->IsKneeling());
}

// Chooses between one wide button and two narrow ones by the weapon in hand. While the selector is
// open it may still change the cache entry, but it leaves raising and enabling the buttons until
// the selector is closed.
void CGameGUI::ArrangeWeaponButtons(ICombatObject& unit, bool selectorOpen)
{
    // The cast is unchecked. UpdateCharacterPanel has already proved by dynamic_cast that the unit
    // is a character, and any new caller must do the same.
    auto& character = static_cast<ICharacter&>(unit);
    IItem* slot1 = character.GetItemInSlot(1);
    IItem* slot0 = character.GetItemInSlot(0);
    TWindow* firstWeapon = GetCachedWindow(WindowName(kFirstWeapon));
    TWindow* secondary = GetCachedWindow(WindowName(kSecondaryButton));
    if (!slot1 && !slot0)
    {
        RestorePrimaryWeaponButton();
        for (TWindow* button : {GetCachedWindow(WindowName(kPrimaryButton)), firstWeapon, secondary})
            PlaceAndEnable(button, kReorderToBack, false);
        return;
    }
    // Slot 1 decides the layout and slot 0 counts only when slot 1 is empty. An item that is not a
    // weapon gives null here and so gets the wide button.
    const auto* firstItem = dynamic_cast<const CWeapon*>(slot1 ? slot1 : slot0);
    const bool oneHanded = firstItem && firstItem->props && firstItem->props->hands == 1;
    // The cache entry itself records the current layout: if it points at the first_weapon window,
    // the narrow buttons are in use. Changing that entry elsewhere changes what this method
    // believes is on screen.
    const bool showingOneHanded = firstWeapon && GetCachedWindow(WindowName(kPrimaryButton)) == firstWeapon;
    if (oneHanded)
    {
        // The two hands take the two narrow buttons in place of the wide one.
        if (!firstWeapon || showingOneHanded)
            return;
        // Must come before the swap on the next line, because afterwards the same name finds the
        // narrow button and the wide one would stay up.
        PlaceAndEnable(GetCachedWindow(WindowName(kPrimaryButton)), kReorderToBack, false);
        SetCachedWindow(WindowName(kPrimaryButton), firstWeapon);
        if (!selectorOpen)
        {
            // Each narrow button is enabled only if its hand holds something, so an empty hand
            // keeps its place but cannot be clicked.
            PlaceAndEnable(firstWeapon, kReorderToFront, slot1 != nullptr);
            PlaceAndEnable(secondary, kReorderToFront, slot0 != nullptr);
        }
        handsRefreshPending = true;
        return;
    }
    if (showingOneHanded)
    {
        RestorePrimaryWeaponButton();
        PlaceAndEnable(firstWeapon, kReorderToBack, false);
        PlaceAndEnable(secondary, kReorderToBack, false);
        handsRefreshPending = true;
    }
    if (!selectorOpen)
        PlaceAndEnable(GetCachedWindow(WindowName(kPrimaryButton)), kReorderToFront, true);
}

// Writes the costs for the chosen throwable and then the numbered entries, one for each kind
// carried. An empty name means that nothing is chosen: its name and throw cost are blanked, and
// the total is just the cost of freeing a hand.
void CGameGUI::FillGrenadeSelector(ICombatObject& unit, const std::map<str, int32_t>& throwables,
                                   const str& chosen)
{
    const auto& character = static_cast<const ICharacter&>(unit);
    const CConfig* config = CConfig::GetInstance();
    // Freeing a hand costs nothing if one is already free or a quick-throw item is held. It also
    // counts as 0 when there is no configuration to read the price from.
    const int32_t handsCost = character.HasFreeHand() || character.HoldsQuickThrowItem() || !config
                                  ? 0
                                  : static_cast<int32_t>(config->handsFreeingAP);
    const CWeaponManager* weapons = CWeaponManager::GetInstance();
    const tWeaponProps* props = chosen.Length() > 0 && weapons ? weapons->GetProps(chosen) : nullptr;
    int32_t throwCost = 0;
    // The first single-shot set gives the cost as a percentage of the unit's maximum points, and
    // the fraction is dropped. An ap of 30 with 55 maximum points makes 16.5, shown as 16; with 8
    // points to free a hand the total is 24.
    if (props && !props->singleShotSets.empty())
        throwCost = static_cast<int32_t>(static_cast<float>(props->singleShotSets.front().ap) * kPercent *
                                         static_cast<float>(unit.maxAP));
    SetText(GetCachedWindowAs<TText>(WindowName("selected_grenade_name")),
            chosen.Length() > 0 ? TranslateLabel(chosen) : str());
    SetText(GetCachedWindowAs<TText>(WindowName("throw_cost_text")),
            props ? LabelWithArgument(kThrowCostLabel, throwCost) : str());
    SetText(GetCachedWindowAs<TText>(WindowName("full_hands_text")),
            LabelWithArgument(kHandsFullLabel, handsCost));
    SetText(GetCachedWindowAs<TText>(WindowName("total_cost_text")),
            LabelWithArgument(kTotalCostLabel, throwCost + handsCost));

    const Game* game = GetCurrentGame();
    auto entry = throwables.begin();
    // The entry windows are numbered from 1. Kinds beyond the last entry are not shown, and
    // entries beyond the last kind are hidden and disabled.
    for (int32_t i = 1; i <= kGrenadeEntryCount; ++i)
    {
        const bool present = entry != throwables.end();
        // These names are built at run time, so they must not go through WindowName, which
        // remembers a name by the address of its text.
        if (NonUniformScaledImage* image = GetCachedWindowAs<NonUniformScaledImage>(str::Format("grenade%i_image", i)))
        {
            SetWindowFlag(image, kFlagVisible, present);
            if (present)
            {
                const Weapon* definition = game ? game->FindEquipment(entry->first) : nullptr;
                const std::shared_ptr<KW50::TTexture> texture = definition ? definition->GetTexture() : nullptr;
                image->SetTexture(texture);
                float ratio = 1.0f;
                // The width check prevents a division by zero; without a usable texture the
                // picture is treated as square.
                if (texture && texture->GetWidth() > 0)
                    ratio = static_cast<float>(texture->GetHeight()) / static_cast<float>(texture->GetWidth());
                const int32_t parentHeight = image->GetParent() ? image->GetParent()->GetHeight() : image->GetHeight();
                // Keeps the width and fits the height to the texture, but no taller than the
                // parent. For a picture 80 wide in a parent 60 high, a 128 by 64 texture gives a
                // height of 40 and a top of 10, while a square texture is cut from 80 to 60 and
                // starts at 0.
                const int32_t height =
                    std::min(parentHeight, static_cast<int32_t>(static_cast<float>(image->GetWidth()) * ratio));
                image->SetSize(image->GetWidth(), height);
                image->SetPosition(image->GetRect().left, (parentHeight - height) / 2);
            }
        }
        if (TText* counter = GetCachedWindowAs<TText>(str::Format("grenade%i_counter", i)))
        {
            SetWindowFlag(counter, kFlagVisible, present);
            if (present)
            {
                counter->SetText(CountText(entry->second));
                counter->SetColor(entry->second > 0 ? kPanelWhite : kPanelRed);
            }
        }
        SetWindowFlag(GetCachedWindow(str::Format("grenade_select%i", i)), kFlagShown, present);
        // Advances only while entries remain, since stepping past end() would be undefined.
        if (present)
            ++entry;
    }
}

// --- The reserve panel ---

void CGameGUI::MoveReserveSlider(const TWindow& button)
{
    TWindow* slider = GetCachedWindow(WindowName("ap_reserve_slider"));
    if (!slider)
        return;
    // The button's corner in the slider's parent's coordinates.
    KW50::TPoint corner(0, 0);
    button.ClientToScreen(corner);
    // A slider without a parent keeps the screen position as it is.
    if (const TWindow* parent = slider->GetParent())
        parent->ScreenToClient(corner);
    slider->SetPosition(corner.x, corner.y);
}

// Puts the panel in the state of having no reserve: the slider on the no_reserve button, each row
// greyed out and disabled, and no reserved part in the bar. UpdateReservePanel starts from this
// and touches only the rows it can offer, so a row it skips needs no clean-up.
void CGameGUI::ResetReservePanel()
{
    SetTextColour(GetCachedWindowAs<TText>(WindowName("no_reserve_txt")), kPanelHighlight);
    if (const TWindow* none = GetCachedWindow(WindowName("no_reserve")))
        MoveReserveSlider(*none);
    for (const tReserveRow& row : kReserveRows)
    {
        if (TText* cost = GetCachedWindowAs<TText>(WindowName(row.costText)))
        {
            cost->SetText(str("-"));
            cost->SetColor(kPanelGrey);
        }
        SetTextColour(GetCachedWindowAs<TText>(WindowName(row.label)), kPanelGrey);
        SetWindowFlag(GetCachedWindow(WindowName(row.button)), kFlagShown, false);
    }
    const CPlayerControl* side = CPlayerControl::GetInstance();
    if (ProgressBar* bar = GetCachedWindowAs<ProgressBar>(WindowName("apbar"));
        bar && side && side->selectedUnit)
    {
        bar->SetValue(side->selectedUnit->ap);
        bar->SetSplitValue(0);
    }
}

// Rebuilds the panel from scratch for the given unit. It can also change the game's state, because
// a reserve that the unit can no longer use is cleared through the combat window.
void CGameGUI::UpdateReservePanel(ICombatObject* unit)
{
    if (!unit || IsBattleLoading())
        return;
    const CWeapon* weapon = GetReserveWeapon(*unit);
    ResetReservePanel();
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!weapon || unit->IsOutOfAction())
    {
        // Clears only when a mode is actually set, so a unit without a reserve does not cause
        // needless calls.
        if (unit->reserveMode != ICombatObject::kReserveNone && window)
            window->ClearReserve();
        return;
    }
    SetTextColour(GetCachedWindowAs<TText>(WindowName("no_reserve_txt")),
                  unit->reserveMode == ICombatObject::kReserveNone ? kPanelHighlight : kPanelWhite);
    for (const tReserveRow& row : kReserveRows)
    {
        TText* costText = GetCachedWindowAs<TText>(WindowName(row.costText));
        if (!costText)
            continue;
        // For the single-shot rows a cost of 0 means that the weapon lacks the mode, and the row
        // keeps the dash and grey from the reset.
        const int32_t cost = GetReserveCost(*weapon, *unit, row.mode);
        const bool offered = row.mode == kReserveBurst ? weapon->props->hasBurst : cost > 0;
        if (!offered)
            continue;
        costText->SetText(str::Format("%d", cost));
        TText* label = GetCachedWindowAs<TText>(WindowName(row.label));
        TWindow* button = GetCachedWindow(WindowName(row.button));
        // At a cost of 25, a unit with 30 points gets the button enabled and the text in white or
        // highlight. With 20 points the number is still written, but stays grey and the button
        // stays disabled.
        if (cost <= unit->ap)
        {
            SetWindowFlag(button, kFlagShown, true);
            const bool chosen = unit->reserveMode == row.mode;
            if (chosen && button)
                MoveReserveSlider(*button);
            costText->SetColor(chosen ? kPanelHighlight : kPanelWhite);
            SetTextColour(label, chosen ? kPanelHighlight : kPanelWhite);
        }
        else if (unit->reserveMode == row.mode)
        {
            // The points no longer cover the reserve: it is given up.
            if (window)
                window->ClearReserve();
            // Leaves the bar as the reset made it, without a reserved part, and the rows after
            // this one unfilled.
            return;
        }
    }
    // Reached only when the reserve still stands or none is set, so the reserved part can be drawn
    // back into the bar that the reset had cleared.
    if (ProgressBar* bar = GetCachedWindowAs<ProgressBar>(WindowName("apbar")))
    {
        bar->SetValue(unit->ap);
        bar->SetSplitValue(unit->reservedAP);
    }
}

} // namespace Skarvelans
