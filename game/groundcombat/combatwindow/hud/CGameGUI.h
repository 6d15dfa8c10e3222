#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"
#include "game/groundcombat/controller/Singleton.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class CWeapon;
class Equipable;
class ICombatObject;

// The heads-up display of a battle, the window along the bottom of the battle screen: the unit strip (a
// button per soldier and vehicle with small bars), the map-level buttons, the selected unit's panel, the
// weapon and fire-mode buttons, the grenade selector, the crouch toggle and the reserve buttons. Its layout
// and pictures come from the battle screen's script; it draws nothing of its own. It finds its child
// windows by name once and keeps them in a cache that the rest of ground combat reads too. Main thread;
// every refresh does nothing while the battle is still loading, because the loader thread builds the
// roster and the map that the refresh reads.
class CGameGUI : public KW50::TWindow, public Singleton<CGameGUI>
{
public:
    // The window type under which battle screen scripts make it.
    static constexpr const char* kTypeName = "MainMenu";
    // The reserve modes whose buttons SelectReserveButton toggles: none, snap, normal, aimed, burst.
    static constexpr int32_t kReserveModeCount = 5;
    static constexpr int32_t kSoldierSlotCount = 16;
    static constexpr int32_t kVehicleSlotCount = 3;
    static constexpr int32_t kLevelButtonCount = 6;
    static constexpr int32_t kGrenadeEntryCount = 6;
    // Milliseconds between two updates.
    static constexpr int32_t kUpdatePeriodMs = 16;
    // A background pixel catches a click from this alpha on.
    static constexpr int32_t kBackgroundAlphaThreshold = 10;
    // How much of a sunk unit button still shows above the background.
    static constexpr int32_t kSunkButtonEdge = 2;

    // Window name to window; the windows belong to the display's tree.
    using HudWindowCache = std::map<KW50::str, KW50::TWindow*>;

    CGameGUI();
    ~CGameGUI() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Starts the update task (a restored battle starts it after loading), asks for the hands and reads
    // "smallGUI".
    void Init(KW50::TWindowStyle& style) override;
    // Fills the cache, highlights the first soldier's number and links the fire-mode buttons to the weapon
    // buttons over them.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Closes the renderer's 2D state once the children have drawn.
    void DrawAfterChildren() override;
    // The unit strip, the level buttons and, when asked for, the hands.
    bool Update() override;
    // Presses and right clicks (points in the display's coordinates) on the opaque part of the background
    // are the display's.
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    bool OnMouseUp(const KW50::TPoint& point) override;

    // --- The window cache ---
    // The names the cache looks for, in the order it looks: the fixed names, the level buttons, the
    // soldier and vehicle slots, the grenade selector's entries, then the melee-mode buttons.
    static const std::vector<KW50::str>& CachedWindowNames();
    // Empties the cache and fills it from the display's tree; a name the layout lacks is traced (not
    // logged), but for the background, which a layout may leave out.
    void CacheChildWindows();
    // A child window of the display by name; null when the layout has none of that name.
    virtual KW50::TWindow* GetCachedWindow(const KW50::str& name) const;
    // The cached window when it is a T (or built on one); null, with a trace for a window of another
    // kind, which is a fault of the layout.
    template <class T>
    T* GetCachedWindowAs(const KW50::str& name) const
    {
        KW50::TWindow* window = GetCachedWindow(name);
        if (!window)
            return nullptr;
        if (!window->IsKindOf(T::GetCreateFn()))
        {
            TraceWrongKind(name, *window);
            return nullptr;
        }
        return static_cast<T*>(window);
    }
    // Points the cache's entry of the name at the window (the soldier panel swaps the weapon buttons).
    void SetCachedWindow(const KW50::str& name, KW50::TWindow* window);
    const HudWindowCache& GetWindowCache() const { return m_cache; }

    // --- Small operations ---
    // Colours the squad number of the soldier (0 to 15) or the vehicle (0 to 2) as selected, every other
    // number white.
    virtual void HighlightSoldierNumber(int32_t index);
    virtual void HighlightVehicleNumber(int32_t index);
    // Shows the crouch toggle for the stance.
    virtual void SetCrouchToggle(bool crouched);
    // The display's height below the top of its background; 0 without a background. The battlefield keeps
    // its camera and edge scrolling clear of it.
    int32_t GetBackgroundHeight() const;
    // Toggles the reserve button of the mode (0 to 4); other values do nothing.
    virtual void SelectReserveButton(int32_t mode);
    // The toggle states of the primary and secondary weapon buttons.
    virtual void SetWeaponButtonToggles(bool primary, bool secondary);
    // Untoggles the weapon button of the hand (0 primary, 1 secondary) and, unless keepOther, the other.
    virtual void ClearWeaponToggles(int32_t hand, bool keepOther);
    // Hides the grenade selector's panel when it is shown, under its siblings.
    virtual void CloseGrenadeSelector();
    // Whether the point (in screen coordinates) lands on a pixel of the background that is not
    // transparent.
    bool HitTestBackground(const KW50::TPoint& point) const;
    bool IsSmallLayout() const { return m_smallLayout; }

    // --- The selected unit's panel ---
    // Bars, values, pictures, name, reload and spare clips, the quick-throw button, the arrangement of the
    // weapon buttons, the grenade selector's entries and the crouch pictures, for a vehicle or a soldier.
    void UpdateSoldierPanel(ICombatObject* unit);
    // The reserve panel in its neutral state: nothing offered, the slider on "no reserve".
    void ResetReservePanel();
    // The reserve modes the unit's weapon offers, their costs, which it can afford and which is chosen; a
    // chosen mode the unit can no longer afford is dropped. Nothing for a null unit.
    void UpdateReservePanel(ICombatObject* unit);
    // The weapon a unit reserves points for: a vehicle's first weapon, else its second; a character's
    // weapon proper (item kind 2) of slot 1, else of slot 0; null for none.
    static CWeapon* GetReserveWeapon(ICombatObject& unit);
    // The points a reserve mode (1 snap, 2 normal, 3 aimed, 4 burst) holds back with the weapon; 0 when the
    // weapon does not offer it.
    static int32_t GetReserveCost(const CWeapon& weapon, const ICombatObject& unit, int32_t mode);

    // --- The hand display ---
    // Shows the selected unit's hand items on the weapon buttons.
    virtual void RefreshHands();
    // Shows the selected unit's item of a hand button (0 the primary, 1 the secondary) with its fire mode
    // (1 single shot, 0 burst).
    virtual void RefreshFireModeButtons(int32_t button, int32_t singleShot);
    // Shows the throwable's quick-throw picture fitted into the image window's parent.
    virtual void SetGrenadeImage(KW50::TWindow* image, const KW50::str& itemName);
    // Gives each weapon button the fire-mode buttons that lie over it, so that the pointer reaches them.
    void LinkFireModeButtons();

    // Set by whatever changes what the selected unit holds or which unit is selected; the next update
    // refreshes the hands and clears it.
    bool handsRefreshPending = false;

private:
    static void TraceWrongKind(const KW50::str& name, const KW50::TWindow& window);
    // The hit points the unit started the battle with: the bars' maximum.
    static int32_t FullHitPoints(const ICombatObject& unit);
    // The top edge of the background in the display's coordinates; false without a background.
    bool GetBackgroundTop(int32_t& top) const;
    void UpdateLevelButtons();
    void UpdateSoldierSlots();
    void UpdateVehicleSlots();
    // A unit out of action sinks behind the background; one back in action rises onto it (rise false: a
    // sunk button stays down).
    void PlaceUnitButton(KW50::TWindow& button, bool out, bool rise);
    void UpdateVehiclePanel(ICombatObject& unit);
    void UpdateCharacterPanel(ICombatObject& unit, bool selectorOpen);
    void ArrangeWeaponButtons(ICombatObject& unit, bool selectorOpen);
    void FillGrenadeSelector(ICombatObject& unit, const std::map<KW50::str, int32_t>& throwables,
                             const KW50::str& chosen);
    // Moves the reserve slider onto the button's top-left corner.
    void MoveReserveSlider(const KW50::TWindow& button);
    // The wide "primary_wep" button of the layout cached under its own name again.
    void RestorePrimaryWeaponButton();

    HudWindowCache m_cache;
    // The last lookups of the cache by the text buffer of the name asked for, in sets of a few slots
    // chosen by the buffer's address: the panel asks for some fifty windows every frame by names made
    // once, and each search of the cache compared the name with several others; a set of one slot lost
    // a quarter of them to names that shared it. A slot holds its own copy of the name, so the buffer,
    // and with it the text, lives as long as the slot; a slot of an older generation of the cache is not
    // used. The generation grows when a name comes into or goes out of the cache, not when a name is
    // pointed at another window, which leaves the slot's entry in place.
    struct tLookupMemo
    {
        KW50::str name;
        HudWindowCache::const_iterator entry;
        uint32_t generation = 0;
    };
    static constexpr size_t kLookupMemoWays = 4;
    static constexpr size_t kLookupMemoSlots = 256;
    mutable std::array<tLookupMemo, kLookupMemoSlots> m_lookupMemo;
    uint32_t m_cacheGeneration = 1;
    // The wide primary button as the cache found it: the panel swaps the cache's entry for a narrow button
    // and back on every update, and a search of the whole tree each time cost more than the rest of it.
    KW50::TWindow* m_widePrimaryButton = nullptr;
    bool m_smallLayout = false;

    // --- Buttons, mini portraits and hands ---
public:
    // The windows of one hand: its weapon button, clip text, three fire-mode buttons and timer text.
    struct HudHandDescriptor
    {
        const char* weaponButton;
        const char* clipText;
        const char* singleShotButton;
        const char* burstFireButton;
        const char* meleeModeButton;
        const char* timerText;
    };
    static constexpr int32_t kHandCount = 2;
    static const HudHandDescriptor kHandDescriptors[kHandCount];

    // Fills the mini-portrait pop-ups under the root from the player's soldiers and links each soldier's
    // unit button to its pop-up and sprite; pop-ups beyond the roster are hidden and their buttons
    // unlinked. Main thread, once the battle has loaded.
    void SetupMiniPortraits(KW50::TWindow* root);
    // Unlinks every unit button from its pop-up and unit, for a battle that has ended.
    void ResetUnitButtonLinks();
    // The quick-throw picture of the ammunition (or equipment) of the name, fitted into the image
    // window's parent.
    void SetAmmoImage(KW50::TWindow* image, const KW50::str& itemName);
    // Gives the image window the texture (or none) and, with one, centres it in its parent at the largest
    // size that keeps the picture's proportions inside the margins.
    void FitImageInParent(KW50::TWindow* image, const std::shared_ptr<KW50::TTexture>& texture) const;
    // The item of a hand of the selected unit (0 the first, 1 the second): a vehicle's first or second
    // weapon, a soldier's item in hand slot 1 or 0; null without a battle, a selection or a weapon there.
    CWeapon* GetHandItem(int32_t hand) const;

private:
    void RefreshHand(CWeapon* item, int32_t hand);
    // Rounds over clip size, coloured by how full the clip is; a clip size below 0 empties the text.
    void SetClipText(const KW50::str& name, int32_t rounds, int32_t clipSize);
    // Fits the picture (its small variant in the small layout) into the weapon button and enables it.
    void SetWeaponImage(const KW50::str& buttonName, const KW50::str& imagePath, bool twoHanded);
    void ClearHand(const KW50::str& buttonName, const KW50::str& clipTextName);
    void ClearHandTimer(int32_t hand);
    void SetModeButton(const KW50::str& name, bool shown, bool toggled);
    void SetFireModeButtons(int32_t hand, bool singleShotChosen, bool hasSingleShot, bool hasBurst, bool melee);
    // The hand's three fire-mode buttons hidden, as for an empty hand or a throwable.
    void HideFireModeButtons(int32_t hand);
    // The definition's quick-throw picture (else its own picture, else none) in the image window.
    void ShowQuickThrowPicture(KW50::TWindow* image, const Equipable* definition);
};

} // namespace Skarvelans
