/*
 * Shows what the selected unit holds in its two hands: picture, rounds, fire modes and the
 * quick-throw picture of the first hand's ammunition. A refresh starts in RefreshHands, which asks
 * GetHandItem for each hand's weapon and passes it to RefreshHand; that either empties the hand's
 * windows or fills them, then sets the fire-mode buttons. Windows are looked up by name in the
 * display's cache, so the cache must be filled before any of this can have an effect. The
 * small-layout flag picks picture folders and margins, and both weapon and quick-throw pictures
 * are sized by the same fitting function.
 */
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"

#include "engine/foundation/TColor.h"
#include "engine/foundation/TLoader.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TText.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/combatwindow/hud/CWeaponButton.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/model/Ammo.h"
#include "game/model/Weapon.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <span>
#include <string>

using namespace KW50;

namespace Skarvelans
{

// The row number is the hand number used throughout: 0 primary, 1 secondary. GetHandItem relies on
// the same numbering, so the rows cannot be swapped on their own.
const CGameGUI::HudHandDescriptor CGameGUI::kHandDescriptors[CGameGUI::kHandCount] = {
    {"primary_wep", "primary_wep_clip_size", "primary_wep_single_shot", "primary_wep_burst_fire",
     "primary_wep_melee_mode", "first_wep_timer"},
    {"secondary_wep", "secondary_wep_clip_size", "secondary_wep_single_shot", "secondary_wep_burst_fire",
     "secondary_wep_melee_mode", "second_wep_timer"},
};

namespace
{
// Names of the two picture windows inside a weapon button. SetWeaponImage creates them on first
// use under these names, and later refreshes and ClearHand find them again by name.
constexpr char kHandUpImage[] = "weaponUpImage";
constexpr char kHandDownImage[] = "weaponDownImage";
constexpr char kHandAmmoImage[] = "ammo_image";
constexpr char kFirstWeaponButton[] = "first_weapon";
// Suffixes added to a mode button's own name to reach its two state pictures, such as
// "primary_wep_single_shot_img_active".
constexpr char kModeImageActive[] = "_img_active";
constexpr char kModeImageInactive[] = "_img_inactive";
constexpr char kQuickThrowFolder[] = "gui/quickthrowimages";
constexpr char kSmallFolder[] = "small";

// The clip turns yellow below this share of its size, red when empty.
constexpr float kLowClipShare = 0.2f;
constexpr TColor kClipEmptyColour{1.0f, 0.0f, 0.0f, 1.0f};
constexpr TColor kClipLowColour{1.0f, 1.0f, 0.0f, 1.0f};
constexpr TColor kClipColour{1.0f, 1.0f, 1.0f, 1.0f};
// What an emptied clip or timer text shows: a space keeps the text's graphic in place.
constexpr char kBlankHandText[] = " ";

// Margins of a weapon picture inside its button, by layout and by the item's hands.
constexpr int32_t kSmallTwoHandedMargin = 15;
constexpr int32_t kSmallOneHandedMargin = 5;
constexpr int32_t kTwoHandedMargin = 20;
constexpr int32_t kOneHandedMargin = 8;
// Margins of a fitted picture inside its parent (x, y), by layout.
constexpr int32_t kSmallFitMarginX = 5;
constexpr int32_t kSmallFitMarginY = 6;
constexpr int32_t kFitMarginX = 7;
constexpr int32_t kFitMarginY = 10;

// The weapon button's layers: the normal look, then pressed, rollover and clicked.
constexpr int32_t kUpImageLayers[] = {TButton::kStateNormal};
// One picture window is added to all three of these layers, so changing its picture once changes
// all three looks.
constexpr int32_t kDownImageLayers[] = {TButton::kStatePressed, TButton::kStateRollover, TButton::kStateClicked};

// The path with "small" as the last folder before the file name; a bare file name goes under "small/".
str SmallPicturePath(const str& path)
{
    const std::string text(path.CStr());
    const size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return str((std::string(kSmallFolder) + "/" + text).c_str());
    // The second substr starts at the slash and so keeps it: "gui/items/a.png" becomes
    // "gui/items/small/a.png".
    return str((text.substr(0, slash) + "/" + kSmallFolder + text.substr(slash)).c_str());
}

// The quick-throw picture of an item picture: the same file name in the quick-throw folder.
str QuickThrowPicturePath(const str& path, bool small)
{
    // Only the file name survives; the item's own folder is dropped. "gui/items/a.png" becomes
    // "gui/quickthrowimages/a.png", or "gui/quickthrowimages/small/a.png" for the small layout.
    const std::string text(path.CStr());
    const size_t slash = text.rfind('/');
    const std::string fileName = slash == std::string::npos ? text : text.substr(slash + 1);
    std::string folder = kQuickThrowFolder;
    if (small)
        folder += std::string("/") + kSmallFolder;
    return str((folder + "/" + fileName).c_str());
}

// A picture's size and place inside an area of the given margins: as large as fits without changing its
// proportions, centred.
struct tFittedPicture
{
    float scale = 1.0f;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Scales by whichever side runs out of room first. A 200 by 50 picture in a 114 by 80 area with
// margins 7 and 10 has 100 by 60 available; 200 * 60 is at least 100 * 50, so the width limits it.
// The scale is 0.5, the size 100 by 25 and the place x 7, y 10 + 35 / 2 = 27.
tFittedPicture FitPicture(int32_t textureWidth, int32_t textureHeight, int32_t marginX, int32_t marginY,
                          int32_t areaWidth, int32_t areaHeight)
{
    tFittedPicture fitted;
    const int32_t availableWidth = areaWidth - 2 * marginX;
    const int32_t availableHeight = areaHeight - 2 * marginY;
    // Without a picture, or with one of no size, there are no proportions to keep: the result
    // covers the whole area inside the margins at scale 1. This also keeps the divisions below
    // away from zero.
    if (textureWidth <= 0 || textureHeight <= 0)
    {
        fitted.x = marginX;
        fitted.y = marginY;
        fitted.width = availableWidth;
        fitted.height = availableHeight;
        return fitted;
    }
    // Compared across, so that an area of no height cannot divide by zero.
    const bool widthLimited = static_cast<float>(textureWidth) * static_cast<float>(availableHeight) >=
                              static_cast<float>(availableWidth) * static_cast<float>(textureHeight);
    fitted.scale = widthLimited ? static_cast<float>(availableWidth) / static_cast<float>(textureWidth)
                                : static_cast<float>(availableHeight) / static_cast<float>(textureHeight);
    fitted.width = static_cast<int32_t>(static_cast<float>(textureWidth) * fitted.scale);
    fitted.height = static_cast<int32_t>(static_cast<float>(textureHeight) * fitted.scale);
    // Integer halving puts an odd spare pixel on the right or bottom side.
    fitted.x = marginX + (availableWidth - fitted.width) / 2;
    fitted.y = marginY + (availableHeight - fitted.height) / 2;
    return fitted;
}

} // namespace

CWeapon* CGameGUI::GetHandItem(int32_t hand) const
{
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const ICombatObject* unit = player ? player->selectedUnit : nullptr;
    // The range check guards the vehicle's weapon array below, which is indexed with the hand
    // directly.
    if (!CCombatWindow::GetInstance() || !unit || hand < 0 || hand >= kHandCount)
        return nullptr;
    if (const auto* vehicle = dynamic_cast<const CVehicle*>(unit))
        return vehicle->weapons[static_cast<size_t>(hand)];
    // A character's slots run opposite to the hands: hand 0 reads slot 1 and hand 1 reads slot 0.
    // The cast turns an item that is not a CWeapon into null, so such an item shows as an empty
    // hand.
    if (const auto* character = dynamic_cast<const ICharacter*>(unit))
        return dynamic_cast<CWeapon*>(character->GetItemInSlot(hand == 0 ? 1 : 0));
    return nullptr;
}

void CGameGUI::RefreshHands()
{
    const CCombatWindow* window = CCombatWindow::GetInstance();
    const CPlayerControl* player = CPlayerControl::GetInstance();
    // The loader thread builds the roster and the items that the hands read.
    if (!window || window->IsLoading() || !player)
        return;
    // With nothing selected, both hands are emptied and the function ends here; the quick-throw
    // picture keeps what it showed last.
    if (!player->selectedUnit)
    {
        for (const HudHandDescriptor& hand : kHandDescriptors)
            ClearHand(str(hand.weaponButton), str(hand.clipText));
        SetWeaponButtonToggles(false, false);
        for (int32_t hand = kHandCount - 1; hand >= 0; --hand)
            HideFireModeButtons(hand);
        return;
    }
    for (int32_t hand = 0; hand < kHandCount; ++hand)
        RefreshHand(GetHandItem(hand), hand);
    // The quick-throw picture follows the first hand only. When that hand has no weapon the
    // picture is left as it was.
    const CWeapon* first = GetHandItem(0);
    if (first)
        SetAmmoImage(GetCachedWindowAs<NonUniformScaledImage>(str(kHandAmmoImage)), first->GetAmmoName());
}

// Sorts the item into one of four cases: nothing to show, a throwable, a used-up single-use
// weapon, or an ordinary weapon. The mode flags start false and only the ordinary case sets them,
// so the other cases end with all three fire-mode buttons hidden by the shared call at the end.
void CGameGUI::RefreshHand(CWeapon* item, int32_t hand)
{
    const HudHandDescriptor& descriptor = kHandDescriptors[hand];
    const str button(descriptor.weaponButton);
    const str clipText(descriptor.clipText);
    // An item without properties is treated like an empty hand, since picture, clip size and modes
    // all come from them.
    const tWeaponProps* props = item ? item->props : nullptr;
    bool hasSingleShot = false;
    bool hasBurst = false;
    bool melee = false;
    if (!props)
        ClearHand(button, clipText);
    else if (IsThrownBulletType(props->bulletType))
    {
        // A throwable that has run out also loses its timer text, which the other emptied cases
        // leave alone.
        if (item->ammoCount <= 0)
        {
            ClearHand(button, clipText);
            ClearHandTimer(hand);
        }
        else
        {
            // The clip size of -1 asks for an empty text: a throwable shows its picture but no
            // count.
            SetClipText(clipText, 0, -1);
            SetWeaponImage(button, props->guiImage, props->hands >= 2);
        }
    }
    else if (props->isMonoUse && item->ammoCount <= 0)
        ClearHand(button, clipText);
    else
    {
        hasSingleShot = props->hasSingleShot;
        hasBurst = props->hasBurst;
        melee = props->isMelee;
        SetClipText(clipText, item->ammoCount, props->clipSize);
        SetWeaponImage(button, props->guiImage, props->hands >= 2);
    }
    // Untoggles both weapon buttons, not just this hand's, so any refresh of a hand drops a toggle
    // set earlier.
    SetWeaponButtonToggles(false, false);
    const CPlayerControl* player = CPlayerControl::GetInstance();
    const ICombatObject* unit = player ? player->selectedUnit : nullptr;
    // Without a unit single shot counts as chosen; otherwise the unit's stored mode for this hand
    // decides, any value but 0 meaning single shot.
    const bool singleShotChosen = !unit || unit->singleShotMode[static_cast<size_t>(hand)] != 0;
    SetFireModeButtons(hand, singleShotChosen, hasSingleShot, hasBurst, melee);
}

// The empty test comes before the share test, so 0 rounds show red and not yellow. With a clip of
// 30 the limit is 6 rounds: "5/30" is yellow, "7/30" white. A clip size of 0 with no rounds reads
// "0/0" in red.
void CGameGUI::SetClipText(const str& name, int32_t rounds, int32_t clipSize)
{
    TText* text = GetCachedWindowAs<TText>(name);
    if (!text)
        return;
    // Returns before any colour is set, so the text keeps its last colour until a count is shown
    // again.
    if (clipSize < 0)
    {
        text->SetText(str());
        return;
    }
    text->SetText(str::Format("%i/%i", rounds, clipSize));
    if (rounds <= 0)
        text->SetColor(kClipEmptyColour);
    else if (static_cast<float>(rounds) < kLowClipShare * static_cast<float>(clipSize))
        text->SetColor(kClipLowColour);
    else
        text->SetColor(kClipColour);
}

// Picks the texture, fits it to the button's current size and puts it in the up and down picture
// windows, creating those on the first call. An empty path or a picture that cannot be found still
// goes through: the windows then get a null texture and the button is shown all the same.
void CGameGUI::SetWeaponImage(const str& buttonName, const str& imagePath, bool twoHanded)
{
    TButton* button = GetCachedWindowAs<TButton>(buttonName);
    if (!button)
        return;
    std::shared_ptr<TTexture> texture;
    // The small variant is optional; when it yields no texture, the full-size picture is used and
    // scaled down to fit.
    if (m_smallLayout && imagePath.IsNotEmpty())
        texture = GetModTexture(SmallPicturePath(imagePath));
    if (!texture && imagePath.IsNotEmpty())
        texture = GetModTexture(imagePath);
    // The asset loader may still be decoding the picture; its size is read once that load is over.
    if (KW50::TLoader* loader = KW50::TLoader::Get(); loader && texture)
        loader->WaitForPending(texture);
    // The same margin serves both directions. In the normal layout a two-handed item gets 20
    // pixels on each side and a one-handed one 8.
    const int32_t margin = m_smallLayout ? (twoHanded ? kSmallTwoHandedMargin : kSmallOneHandedMargin)
                                       : (twoHanded ? kTwoHandedMargin : kOneHandedMargin);
    const tFittedPicture fitted =
        FitPicture(texture ? texture->GetWidth() : 0, texture ? texture->GetHeight() : 0, margin, margin,
                   button->GetWidth(), button->GetHeight());
    struct tHandImage
    {
        const char* name;
        std::span<const int32_t> layers;
    };
    for (const tHandImage& entry : {tHandImage{kHandUpImage, kUpImageLayers}, tHandImage{kHandDownImage, kDownImageLayers}})
    {
        // A window from an earlier refresh is reused, so repeated refreshes change its picture
        // rather than pile up children in the button.
        auto* image = dynamic_cast<TImage*>(button->FindChild(str(entry.name), TWindow::kUnlimitedDepth));
        const bool created = !image;
        if (created)
        {
            image = new TImage();
            image->SetName(str(entry.name));
        }
        image->SetImage(texture, fitted.scale);
        image->SetSize(fitted.width, fitted.height);
        image->SetPosition(fitted.x, fitted.y);
        if (created)
        {
            // AddChild follows the layer selected just before it, hence the pairing of the two
            // calls. This runs only for a new window; a reused one is already in its layers.
            for (int32_t layer : entry.layers)
            {
                button->SelectLayer(layer);
                button->AddChild(image, false);
            }
        }
    }
    // Puts the normal layer back, because adding children may have left another one selected.
    button->SelectLayer(TButton::kStateNormal);
    button->SetFlags(button->GetFlags() | TWindow::kFlagShown);
}

// Drops the pictures but keeps their windows in the button, so the next SetWeaponImage finds and
// refills them. It also clears the shown flag which that method sets.
void CGameGUI::ClearHand(const str& buttonName, const str& clipTextName)
{
    if (TButton* button = GetCachedWindowAs<TButton>(buttonName))
    {
        for (const char* name : {kHandUpImage, kHandDownImage})
        {
            if (auto* image = dynamic_cast<TImage*>(button->FindChild(str(name), TWindow::kUnlimitedDepth)))
                image->SetImage(nullptr, 1.0f);
        }
        button->SelectLayer(TButton::kStateNormal);
        button->SetFlags(button->GetFlags() & ~TWindow::kFlagShown);
    }
    if (TText* text = GetCachedWindowAs<TText>(clipTextName))
        text->SetText(str(kBlankHandText));
}

void CGameGUI::ClearHandTimer(int32_t hand)
{
    if (hand < 0 || hand >= kHandCount)
        return;
    if (TText* timer = GetCachedWindowAs<TText>(str(kHandDescriptors[hand].timerText)))
        timer->SetText(str(kBlankHandText));
}

// Keeps the button and its two state pictures in step: at most one picture is visible, and neither
// when the button is hidden. The toggled argument counts only together with shown, because a
// hidden button is always untoggled.
void CGameGUI::SetModeButton(const str& name, bool shown, bool toggled)
{
    if (TButton* button = GetCachedWindowAs<TButton>(name))
    {
        if (shown)
        {
            button->SetVisible(true);
            button->SetToggleState(toggled);
        }
        else
        {
            button->SetToggleState(false);
            button->SetVisible(false);
        }
    }
    // The state pictures are handled apart from the button, so they are still updated when the
    // button itself is not in the cache.
    if (TWindow* active = GetCachedWindow(name + str(kModeImageActive)))
        active->SetVisible(shown && toggled);
    if (TWindow* inactive = GetCachedWindow(name + str(kModeImageInactive)))
        inactive->SetVisible(shown && !toggled);
}

// Melee excludes the other modes: its button is shown toggled whatever the weapon's single-shot
// and burst flags say. Otherwise the choice toggles exactly one of single shot and burst, and a
// mode the weapon lacks stays hidden even when it is the chosen one.
void CGameGUI::SetFireModeButtons(int32_t hand, bool singleShotChosen, bool hasSingleShot, bool hasBurst,
                                  bool melee)
{
    const HudHandDescriptor& descriptor = kHandDescriptors[hand];
    if (melee)
    {
        SetModeButton(str(descriptor.singleShotButton), false, false);
        SetModeButton(str(descriptor.burstFireButton), false, false);
        SetModeButton(str(descriptor.meleeModeButton), true, true);
        return;
    }
    SetModeButton(str(descriptor.meleeModeButton), false, false);
    SetModeButton(str(descriptor.singleShotButton), hasSingleShot, singleShotChosen);
    SetModeButton(str(descriptor.burstFireButton), hasBurst, !singleShotChosen);
}

void CGameGUI::HideFireModeButtons(int32_t hand)
{
    const HudHandDescriptor& descriptor = kHandDescriptors[hand];
    SetModeButton(str(descriptor.meleeModeButton), false, false);
    SetModeButton(str(descriptor.singleShotButton), false, false);
    SetModeButton(str(descriptor.burstFireButton), false, true);
}

// Takes the mode from the argument, not from the unit as RefreshHand does, and leaves picture,
// clip text and weapon toggles untouched.
void CGameGUI::RefreshFireModeButtons(int32_t button, int32_t singleShot)
{
    if (button < 0 || button >= kHandCount)
        return;
    const CWeapon* item = GetHandItem(button);
    const tWeaponProps* props = item ? item->props : nullptr;
    if (!props || IsThrownBulletType(props->bulletType))
    {
        HideFireModeButtons(button);
        return;
    }
    SetFireModeButtons(button, singleShot != 0, props->hasSingleShot, props->hasBurst, props->isMelee);
}

void CGameGUI::SetAmmoImage(TWindow* image, const str& itemName)
{
    const Game* game = GetCurrentGame();
    // An empty name leaves the present picture in place, whereas a name found in neither list, or
    // a missing game, clears it through the null definition.
    if (!image || itemName.IsEmpty())
        return;
    // Ammunition is searched first, so it wins when equipment has the same name.
    const Equipable* definition = game ? game->FindAmmo(itemName) : nullptr;
    if (!definition && game)
        definition = game->FindEquipment(itemName);
    ShowQuickThrowPicture(image, definition);
}

void CGameGUI::SetGrenadeImage(TWindow* image, const str& itemName)
{
    const Game* game = GetCurrentGame();
    if (!image || itemName.IsEmpty())
        return;
    ShowQuickThrowPicture(image, game ? game->FindEquipment(itemName) : nullptr);
}

// Tries the quick-throw folder first, then the item's own texture. In the small layout a missing
// small quick-throw picture leads straight to the item's texture, not to the larger quick-throw
// one. A null definition or one without an image name passes a null texture on, which empties the
// window.
void CGameGUI::ShowQuickThrowPicture(TWindow* image, const Equipable* definition)
{
    std::shared_ptr<TTexture> texture;
    if (definition && definition->dragImageName.IsNotEmpty())
    {
        texture = GetModTexture(QuickThrowPicturePath(definition->dragImageName, m_smallLayout));
        if (!texture)
            texture = definition->GetTexture();
    }
    FitImageInParent(image, texture);
}

void CGameGUI::FitImageInParent(TWindow* window, const std::shared_ptr<TTexture>& texture) const
{
    // The kind check is what makes the static_cast below valid; a window of another kind is left
    // alone.
    if (!window || !window->IsKindOf(NonUniformScaledImage::GetCreateFn()))
        return;
    auto* image = static_cast<NonUniformScaledImage*>(window);
    // The texture is set before the early return, so a null one still removes the old picture
    // while size and position stay as they were.
    image->SetTexture(texture);
    const TWindow* parent = image->GetParent();
    if (!texture || !parent)
        return;
    const tFittedPicture fitted =
        FitPicture(texture->GetWidth(), texture->GetHeight(), m_smallLayout ? kSmallFitMarginX : kFitMarginX,
                   m_smallLayout ? kSmallFitMarginY : kFitMarginY, parent->GetWidth(), parent->GetHeight());
    image->SetSize(fitted.width, fitted.height);
    image->SetPosition(fitted.x, fitted.y);
}

// Looks its windows up in the cache and therefore has to run after the cache is filled. Only the
// single-shot and burst buttons are linked, and a weapon button that is missing or not a
// CWeaponButton is skipped.
void CGameGUI::LinkFireModeButtons()
{
    const str primarySingle(kHandDescriptors[0].singleShotButton);
    const str primaryBurst(kHandDescriptors[0].burstFireButton);
    // One-handed items in the first hand show on "first_weapon", which lies under the same buttons.
    for (const char* name : {kHandDescriptors[0].weaponButton, kFirstWeaponButton})
    {
        if (auto* button = GetCachedWindowAs<CWeaponButton>(str(name)))
        {
            button->AddLinkedButton(GetCachedWindow(primarySingle));
            button->AddLinkedButton(GetCachedWindow(primaryBurst));
        }
    }
    if (auto* button = GetCachedWindowAs<CWeaponButton>(str(kHandDescriptors[1].weaponButton)))
    {
        button->AddLinkedButton(GetCachedWindow(str(kHandDescriptors[1].singleShotButton)));
        button->AddLinkedButton(GetCachedWindow(str(kHandDescriptors[1].burstFireButton)));
    }
}

} // namespace Skarvelans
