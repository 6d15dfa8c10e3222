/*
 * Runs the battle display's child windows: it finds them by name, sets their colours, flags and
 * toggle states, and tells whether the mouse is on the background picture. Init comes first; once
 * the children exist, PostChildrenInit fills m_cache, and the small operations reach their windows
 * through GetCachedWindow or its typed form, which give null for a window the layout lacks.
 * GetCachedWindow remembers recent results in m_lookupMemo as iterators into m_cache, so code that
 * adds or removes entries must raise m_cacheGeneration before the next lookup. The mouse handlers
 * convert their point to screen coordinates and share HitTestBackground.
 */
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/render/TAnimTask.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TSprite.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include <utility>

namespace Skarvelans
{

using KW50::str;
using KW50::TButton;
using KW50::TColor;
using KW50::TPoint;
using KW50::TRect;
using KW50::TText;
using KW50::TWindow;

namespace
{

// Except for the style key smallGUI, these names and formats are looked up in the window cache, so
// each must match a name that CachedWindowNames lists; otherwise the lookup gives null and the
// operation has no window to act on.
constexpr const char* kBackgroundName = "gui_background";
constexpr const char* kSmallLayoutKey = "smallGUI";
constexpr const char* kGrenadeSelectorTile = "grenadeselector_tile";
constexpr const char* kCrouchOn = "crouchtoggle_on";
constexpr const char* kCrouchOff = "crouchtoggle_off";
constexpr const char* kPrimaryWeapon = "primary_wep";
constexpr const char* kSecondaryWeapon = "secondary_wep";
constexpr const char* kSoldierNumber = "soldier%d_number";
constexpr const char* kVehicleNumber = "vehicle%d_number";
// The right button released and pressed.
constexpr int32_t kRightReleased = 0;
constexpr int32_t kRightPressed = 1;

const TColor kHudHighlight(1.0f, 0.77f, 0.0f, 1.0f);
const TColor kHudWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Indexed by the reserve mode, so the order here is the meaning of the mode number:
// SelectReserveButton(2) presses normal_reserve.
constexpr const char* kReserveButtons[CGameGUI::kReserveModeCount] = {"no_reserve", "snap_reserve", "normal_reserve",
                                                                      "aimed_reserve", "auto_reserve"};

// The layout's windows the display drives, in the order it looks for them.
constexpr const char* kFixedWindowNames[] = {
    "gui_background",
    "soldierinfobg",
    "hpbar",
    "hpvalue",
    "apbar",
    "apvalue",
    "moralebar",
    "moralevalue",
    "moralevalue_limiter",
    "soldierImage",
    "soldierRankImage",
    "soldierRoleImage",
    "bleedingWoundsIcon",
    "vehicleImage",
    "soldiername",
    "rooftoggle_on",
    "rooftoggle_off",
    "crouchtoggle_on",
    "crouchtoggle_off",
    "crouch",
    "soldier_inv",
    "soldierflag",
    "ap_reserve_slider",
    "no_reserve",
    "snap_reserve",
    "normal_reserve",
    "aimed_reserve",
    "auto_reserve",
    "no_reserve_txt",
    "snap_reserve_txt",
    "normal_reserve_txt",
    "aimed_reserve_txt",
    "burst_reserve_aps",
    "snap_reserve_aps",
    "normal_reserve_aps",
    "aimed_reserve_aps",
    "burst_reserve_txt",
    "grenade_selector",
    "grenade_image",
    "weapon_reload",
    "grenade_counter",
    "ammo_image",
    "ammo_counter",
    "grenadeselector_tile",
    "selected_grenade_name",
    "throw_cost_text",
    "full_hands_text",
    "total_cost_text",
    "first_weapon",
    "first_wep_timer",
    "second_wep_timer",
    "primary_wep",
    "primary_wep_clip_size",
    "primary_wep_single_shot",
    "primary_wep_burst_fire",
    "primary_wep_single_shot_img_inactive",
    "primary_wep_single_shot_img_active",
    "primary_wep_burst_fire_img_active",
    "primary_wep_burst_fire_img_inactive",
    "secondary_wep",
    "secondary_wep_clip_size",
    "secondary_wep_single_shot",
    "secondary_wep_burst_fire",
    "secondary_wep_single_shot_img_inactive",
    "secondary_wep_single_shot_img_active",
    "secondary_wep_burst_fire_img_active",
    "secondary_wep_burst_fire_img_inactive",
};

// The melee-mode button of each hand and its two pictures, so that a melee weapon shows its mode too.
constexpr const char* kMeleeWindowNames[] = {
    "primary_wep_melee_mode",        "primary_wep_melee_mode_img_active",   "primary_wep_melee_mode_img_inactive",
    "secondary_wep_melee_mode",      "secondary_wep_melee_mode_img_active", "secondary_wep_melee_mode_img_inactive",
};

} // namespace

CGameGUI::CGameGUI() = default;

CGameGUI::~CGameGUI()
{
    DetachAnimTask();
    m_cache.clear();
}

TWindow* CGameGUI::Create()
{
    return new CGameGUI;
}

// The address of Create serves as the class's type tag, which is why IsKindOf can compare tags
// without any separate registry of numbers.
TWindow::TTypeTag CGameGUI::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&CGameGUI::Create);
}

const char* CGameGUI::GetClassName() const
{
    return "CGameGUI";
}

bool CGameGUI::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool CGameGUI::IsA(TTypeTag tag) const
{
    // Same answer as IsKindOf, so the tag of a base class is accepted too, not just the exact
    // class.
    return IsKindOf(tag);
}

void CGameGUI::Init(KW50::TWindowStyle& style)
{
    // A restored battle starts the task once it has loaded.
    const Game* game = GetCurrentGame();
    if (!game || !game->justLoaded)
        RunAnimTask(kUpdatePeriodMs, KW50::TAnimTask::kScheduleFromNow);
    // Set before the base class reads the style, so the hands are already marked for a refresh
    // when anything later in the set-up looks at the flag.
    handsRefreshPending = true;
    TWindow::Init(style);
    m_smallLayout = style.GetBool(str(kSmallLayoutKey), false);
}

void CGameGUI::PostChildrenInit(KW50::TWindowStyle& style)
{
    // The order matters: the base class finishes the children first, then the cache is filled, and
    // only then can the highlighting find the number texts. Index 0 lights soldier1_number.
    TWindow::PostChildrenInit(style);
    CacheChildWindows();
    HighlightSoldierNumber(0);
    LinkFireModeButtons();
}

void CGameGUI::DrawAfterChildren()
{
    KW50::TRenderer* renderer = KW50::TRenderer::GetExisting();
    // End2d is called only after a Begin2d that succeeded, so the two stay paired.
    if (renderer && renderer->Begin2d())
        renderer->End2d();
}

bool CGameGUI::OnMouseDown(const TPoint& point)
{
    TPoint onScreen = point;
    ClientToScreen(onScreen);
    return HitTestBackground(onScreen);
}

bool CGameGUI::OnMouseEvent(const TPoint& point, int32_t kind)
{
    // Only the two right button kinds are tested against the background; any other kind is
    // reported as not handled, wherever the pointer is.
    if (kind != kRightReleased && kind != kRightPressed)
        return false;
    TPoint onScreen = point;
    ClientToScreen(onScreen);
    return HitTestBackground(onScreen);
}

bool CGameGUI::OnMouseUp(const TPoint&)
{
    return false;
}

// --- The window cache ---

const std::vector<str>& CGameGUI::CachedWindowNames()
{
    // Built once, on the first call, and shared by every display afterwards. Level buttons count
    // from 0 while soldiers, vehicles and grenades count from 1, so code holding a zero-based slot
    // index must add 1 to form the name.
    static const std::vector<str> names = [] {
        std::vector<str> list;
        for (const char* name : kFixedWindowNames)
            list.emplace_back(name);
        for (int32_t level = 0; level < kLevelButtonCount; ++level)
            list.push_back(str::Format("camerazoomlevel_%d", level));
        for (int32_t n = 1; n <= kSoldierSlotCount; ++n)
        {
            for (const char* format : {"soldier%d", "soldier%d_number", "soldier%d_hpbar", "soldier%d_apbar",
                                       "soldier%d_moralebar", "soldier%d_roleimage"})
                list.push_back(str::Format(format, n));
        }
        for (int32_t n = 1; n <= kVehicleSlotCount; ++n)
        {
            for (const char* format : {"vehicle%d", "vehicle%d_number", "vehicle%d_hpbar", "vehicle%d_apbar"})
                list.push_back(str::Format(format, n));
        }
        for (int32_t n = 1; n <= kGrenadeEntryCount; ++n)
        {
            for (const char* format : {"grenade%i_image", "grenade%i_counter", "grenade_select%i"})
                list.push_back(str::Format(format, n));
        }
        for (const char* name : kMeleeWindowNames)
            list.emplace_back(name);
        return list;
    }();
    return names;
}

void CGameGUI::CacheChildWindows()
{
    // Clearing the map invalidates the iterators kept in the lookup memo; raising the generation
    // at once keeps them from being followed.
    m_cache.clear();
    ++m_cacheGeneration;
    for (const str& name : CachedWindowNames())
    {
        // The whole subtree is searched, not just the direct children. A missing window gets no
        // entry, so later lookups give null; it is logged, except for the background, whose
        // absence passes silently.
        if (TWindow* window = FindChild(name, kUnlimitedDepth))
            m_cache[name] = window;
        else if (name != kBackgroundName)
            KW50::LogTrace(str::Format("CGameGUI: Unable to cache child window \"%s\".\n", name.CStr()));
    }
    // The names just cached are new to the lookups, those made while filling included.
    ++m_cacheGeneration;
    m_widePrimaryButton = GetCachedWindow(str(kPrimaryWeapon));
}

TWindow* CGameGUI::GetCachedWindow(const str& name) const
{
    // A name without a buffer has no address to key the memo by, so it goes straight to the map.
    const KW50::TStrBuffer* buffer = name.Buffer();
    if (!buffer)
    {
        auto found = m_cache.find(name);
        return found == m_cache.end() ? nullptr : found->second;
    }
    // Buffers are at least 16-byte aligned: the bits above spread over the sets.
    constexpr uint64_t kSpread = 0x9E3779B97F4A7C15ULL;
    constexpr int kAlignmentBits = 4;
    constexpr int kSetBits = 6;
    static_assert(kLookupMemoSlots == (size_t{1} << kSetBits) * kLookupMemoWays);
    const uint64_t address = reinterpret_cast<uintptr_t>(buffer) >> kAlignmentBits;
    // The product wraps at 64 bits and its top six bits pick one of 64 sets. A buffer at 0x1000
    // gives 0x100 after the shift, a product starting with 0x37 and so set 13; the neighbour at
    // 0x1010 gives 0x101, a product starting with 0xD5 and set 53.
    const auto setIndex = static_cast<size_t>((address * kSpread) >> (64 - kSetBits));
    tLookupMemo* set = &m_lookupMemo[setIndex * kLookupMemoWays];
    for (size_t way = 0; way < kLookupMemoWays; ++way)
    {
        const tLookupMemo& memo = set[way];
        // The buffer's address is compared, not the text: an equal name in another buffer misses
        // here and is found through the map instead. The iterator is followed only when the
        // generation matches, since an older one may point to an erased entry.
        if (memo.generation == m_cacheGeneration && memo.name.Buffer() == buffer)
            return memo.entry == m_cache.end() ? nullptr : memo.entry->second;
    }
    // The set's oldest lookup makes way for this one.
    for (size_t way = kLookupMemoWays - 1; way > 0; --way)
        set[way] = std::move(set[way - 1]);
    // A name that is not in the map is remembered too, as the end iterator, so asking again for an
    // absent window also skips the search. This method is const yet rewrites the memo, so lookups
    // must not run on two threads at once.
    set[0] = {name, m_cache.find(name), m_cacheGeneration};
    return set[0].entry == m_cache.end() ? nullptr : set[0].entry->second;
}

void CGameGUI::SetCachedWindow(const str& name, TWindow* window)
{
    if (window)
    {
        // The second value is true only for a new name, which a remembered lookup may still hold
        // as absent. Replacing the window of a known name needs no new generation: its iterator
        // stays valid and the memo reads the window through it.
        if (m_cache.insert_or_assign(name, window).second)
            ++m_cacheGeneration;
    }
    else if (m_cache.erase(name) > 0)
    {
        ++m_cacheGeneration;
    }
}

void CGameGUI::TraceWrongKind(const str& name, const TWindow& window)
{
    KW50::LogTrace(str::Format("CGameGUI: the child window \"%s\" is a %s, not the kind the display needs.\n",
                               name.CStr(), window.GetClassName()));
}

// --- Small operations ---

void CGameGUI::HighlightSoldierNumber(int32_t index)
{
    // The index counts from 0 and the names from 1, so index 2 lights soldier3_number. An index
    // outside the slots, such as -1, turns all soldiers white. The vehicle numbers are whitened as
    // well, so that soldier and vehicle are not highlighted together.
    for (int32_t i = 0; i < kSoldierSlotCount; ++i)
    {
        if (TText* number = GetCachedWindowAs<TText>(str::Format(kSoldierNumber, i + 1)))
            number->SetColor(i == index ? kHudHighlight : kHudWhite);
    }
    for (int32_t i = 0; i < kVehicleSlotCount; ++i)
    {
        if (TText* number = GetCachedWindowAs<TText>(str::Format(kVehicleNumber, i + 1)))
            number->SetColor(kHudWhite);
    }
}

void CGameGUI::HighlightVehicleNumber(int32_t index)
{
    for (int32_t i = 0; i < kSoldierSlotCount; ++i)
    {
        if (TText* number = GetCachedWindowAs<TText>(str::Format(kSoldierNumber, i + 1)))
            number->SetColor(kHudWhite);
    }
    for (int32_t i = 0; i < kVehicleSlotCount; ++i)
    {
        if (TText* number = GetCachedWindowAs<TText>(str::Format(kVehicleNumber, i + 1)))
            number->SetColor(i == index ? kHudHighlight : kHudWhite);
    }
}

void CGameGUI::SetCrouchToggle(bool crouched)
{
    SetWindowFlag(GetCachedWindow(str(kCrouchOn)), kFlagVisible, crouched);
    SetWindowFlag(GetCachedWindow(str(kCrouchOff)), kFlagVisible, !crouched);
}

bool CGameGUI::GetBackgroundTop(int32_t& top) const
{
    // Without a background the result is false and top keeps the caller's value.
    const TWindow* background = GetCachedWindow(str(kBackgroundName));
    if (!background)
        return false;
    // The background's top edge in the display's own coordinates, wherever it lies in the tree.
    TPoint corner(0, 0);
    background->ClientToScreen(corner);
    ScreenToClient(corner);
    top = corner.y;
    return true;
}

int32_t CGameGUI::GetBackgroundHeight() const
{
    int32_t top = 0;
    if (!GetBackgroundTop(top))
        return 0;
    // Measured from the background's top edge to the bottom of the display, not from the picture's
    // own size: a display 1080 high with the top at 900 gives 180.
    return GetHeight() - top;
}

void CGameGUI::SelectReserveButton(int32_t mode)
{
    // The mode indexes kReserveButtons directly, so values outside the table are ignored. Only the
    // chosen button is set here; the others are not released by this method.
    if (mode < 0 || mode >= kReserveModeCount)
        return;
    if (TButton* button = GetCachedWindowAs<TButton>(str(kReserveButtons[mode])))
        button->SetToggleState(true);
}

void CGameGUI::SetWeaponButtonToggles(bool primary, bool secondary)
{
    if (TButton* button = GetCachedWindowAs<TButton>(str(kPrimaryWeapon)))
        button->SetToggleState(primary);
    if (TButton* button = GetCachedWindowAs<TButton>(str(kSecondaryWeapon)))
        button->SetToggleState(secondary);
}

void CGameGUI::ClearWeaponToggles(int32_t hand, bool keepOther)
{
    // Hand 0 is the primary weapon and 1 the secondary. ClearWeaponToggles(1, true) releases the
    // secondary button and leaves the primary as it is.
    if (hand != 0 && hand != 1)
        return;
    TButton* own = GetCachedWindowAs<TButton>(str(hand == 0 ? kPrimaryWeapon : kSecondaryWeapon));
    TButton* other = GetCachedWindowAs<TButton>(str(hand == 0 ? kSecondaryWeapon : kPrimaryWeapon));
    if (own)
        own->SetToggleState(false);
    if (other && !keepOther)
        other->SetToggleState(false);
}

void CGameGUI::CloseGrenadeSelector()
{
    TWindow* tile = GetCachedWindow(str(kGrenadeSelectorTile));
    // A selector that is already hidden keeps its place in the window order.
    if (!tile || !tile->IsShown())
        return;
    tile->SetFlags(tile->GetFlags() & ~kFlagShownBits);
    tile->Reorder(kReorderToBack);
}

bool CGameGUI::HitTestBackground(const TPoint& point) const
{
    const TWindow* background = GetCachedWindow(str(kBackgroundName));
    if (!background)
        return false;
    TRect rect;
    background->GetScreenRect(rect);
    // The right and bottom edges are outside: with left 100 and right 500, x = 499 can hit and x =
    // 500 cannot. This cheap test also avoids building a sprite for points far from the picture.
    if (point.x < rect.left || point.x >= rect.right || point.y < rect.top || point.y >= rect.bottom)
        return false;
    const KW50::TImage* image = GetCachedWindowAs<KW50::TImage>(str(kBackgroundName));
    if (!image || !image->GetImageTexture())
        return false;
    const std::shared_ptr<KW50::TSprite> sprite = KW50::MakeSprite(0, image->GetImageTexture());
    // At the scale the picture is drawn at, so that the test sees the pixel under the pointer; the
    // sprite's picture is centred on its origin.
    const KW50::TDrawSpec spec(KW50::TVec2(0.0f, 0.0f), 1.0f, image->GetScale(), 0);
    // Turns the screen point into an offset from the rectangle's centre. With left 100 and right
    // 500, x = 350 becomes 350 - 200 - 100 = 50, that is 50 pixels right of the centre.
    const TPoint relative(point.x - (rect.right - rect.left) / 2 - rect.left,
                          point.y - (rect.bottom - rect.top) / 2 - rect.top);
    return sprite->HitTest(relative, spec, kBackgroundAlphaThreshold, 0);
}

} // namespace Skarvelans
