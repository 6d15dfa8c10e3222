/*
 * Prepares the soldier strip's hover pop-ups for a battle. SetupMiniPortraits walks the soldier
 * slots under the given root, clears the links a button still holds, has FillMiniPortrait write
 * the soldier's data into the pop-up, and hands pop-up and battlefield sprite to the button, which
 * uses them on hover. Texts come from the soldier record or the character itself, the role from
 * the loadout that the current game finds by name. ResetUnitButtonLinks drops the links again, for
 * soldier and vehicle buttons.
 */
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"

#include "engine/foundation/TColor32.h"
#include "engine/render/TTexture.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/geoscape/GetModTexture.h"
#include "game/geoscape/MakeOutlineMarkup.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/combatwindow/hud/CUnitToggleButton.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/model/Loadout.h"
#include "game/model/Soldier.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/ScalingText.h"

#include <utility>

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The numbers in these window names count from 1, so slot index 0 is "soldier1" with the pop-up
// "soldier1_miniPortraitPopup".
constexpr const char* kMiniPortraitPopup = "soldier%d_miniPortraitPopup";
constexpr const char* kMiniPortraitButton = "soldier%d";
constexpr const char* kVehicleButton = "vehicle%d";
constexpr char kMiniPortraitFrame[] = "miniPortraitFrame";
constexpr char kMiniPortraitImage[] = "miniPortrait";
constexpr char kMiniPortraitName[] = "soldierName";
constexpr char kMiniPortraitRole[] = "soldierRole";
constexpr char kMiniPortraitRoleImage[] = "soldierRoleImage";
// The pop-up's texts carry a thin black outline over the battlefield.
constexpr int32_t kMiniPortraitOutline = 1;

template <class T>
T* FindPopupChild(const TWindow* parent, const char* name)
{
    // The result is null both when no child has the name and when the child is of another type, so
    // callers need a single check before use.
    return dynamic_cast<T*>(parent->FindChild(str(name), TWindow::kUnlimitedDepth));
}

// The pop-up's portrait, name, role and role picture for the soldier.
void FillMiniPortrait(TWindow& popup, const ICharacter& character)
{
    const Soldier* record = character.soldier;
    auto* frame = FindPopupChild<NonUniformScaledImage>(&popup, kMiniPortraitFrame);
    // The picture is searched for inside the frame, so a layout without the frame skips the
    // portrait but still gets its texts.
    auto* portrait = frame ? FindPopupChild<NonUniformScaledImage>(frame, kMiniPortraitImage) : nullptr;
    if (portrait && record)
    {
        // The guard covers just the picture work and ends with this block; the texts below are set
        // without it.
        BattleMutexGuard pictureLoad;
        portrait->SetTexture(record->GetPortraitImage());
    }
    if (auto* name = FindPopupChild<ScalingText>(&popup, kMiniPortraitName))
    {
        // A character without a soldier record shows its own name, without a rank.
        const str text = record ? record->GetRankedName() : character.name;
        name->SetText(MakeOutlineMarkup(text, TColor32(), kMiniPortraitOutline));
    }
    Game* game = GetCurrentGame();
    // Without a game, a record or a matching loadout the function stops here, and the role text
    // and role picture keep what they held.
    const Loadout* loadout = game && record ? game->corporation.FindLoadout(record->loadoutName) : nullptr;
    if (!loadout)
        return;
    if (auto* role = FindPopupChild<ScalingText>(&popup, kMiniPortraitRole))
        role->SetText(MakeOutlineMarkup(loadout->name, TColor32(), kMiniPortraitOutline));
    if (auto* roleImage = FindPopupChild<NonUniformScaledImage>(&popup, kMiniPortraitRoleImage))
    {
        BattleMutexGuard pictureLoad;
        if (std::shared_ptr<TTexture> texture = GetModTexture(loadout->image))
            roleImage->SetTexture(texture);
    }
}

} // namespace

void CGameGUI::SetupMiniPortraits(TWindow* root)
{
    if (!root)
        return;
    const CPlayerControl* player = CPlayerControl::GetInstance();
    for (int32_t index = 0; index < kSoldierSlotCount; ++index)
    {
        const int32_t number = index + 1;
        TWindow* popup = root->FindChild(str::Format(kMiniPortraitPopup, number), TWindow::kUnlimitedDepth);
        if (!popup)
            continue;
        auto* button = dynamic_cast<CUnitToggleButton*>(
            root->FindChild(str::Format(kMiniPortraitButton, number), TWindow::kUnlimitedDepth));
        // Links of an earlier battle must not outlive it, whether or not this one fills the slot.
        if (button)
            button->ResetUnitLinks();
        // The size test comes before the access, because there may be fewer characters than slots:
        // with three characters, index 3 yields null and its pop-up is just hidden.
        const ICharacter* character =
            player && static_cast<size_t>(index) < player->characters.size() ? player->characters[index] : nullptr;
        if (character)
        {
            FillMiniPortrait(*popup, *character);
            if (button)
                button->SetUnitLinks(popup, character->sprite);
        }
        popup->SetVisible(false);
        // The layout keeps the pop-ups behind the panel, whose windows share their children's names and
        // must be found first; shown, a pop-up lies over the panel.
        popup->Reorder(TWindow::kReorderToFront);
    }
}

void CGameGUI::ResetUnitButtonLinks()
{
    for (const auto& [format, count] : {std::pair{kMiniPortraitButton, kSoldierSlotCount},
                                        std::pair{kVehicleButton, kVehicleSlotCount}})
    {
        for (int32_t number = 1; number <= count; ++number)
        {
            // The loop goes over slot numbers, not units, so a button whose unit has left the
            // roster is cleared too.
            if (auto* button = GetCachedWindowAs<CUnitToggleButton>(str::Format(format, number)))
                button->ResetUnitLinks();
        }
    }
}

} // namespace Skarvelans
