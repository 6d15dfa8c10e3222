#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
struct TColor;
}

namespace Skarvelans
{

class CTileSprite;
class ICharacter;
class ICombatObject;

// The player's side of a battle: its roster (every unit, the soldiers and the vehicles among them, in
// roster order) and the selection. So far what the units ask of it; the selection and turn issues give the
// operations their bodies.
class CPlayerControl : public Singleton<CPlayerControl>
{
public:
    CPlayerControl() = default;
    virtual ~CPlayerControl() = default;

    // Selects the next unit able to act; sortByAP prefers the one with the most action points, moveCamera
    // brings it into view.
    virtual void SelectNextUnit(bool sortByAP, bool moveCamera) = 0;
    // Selects the unit; null clears the selection.
    virtual void SelectUnit(ICombatObject* unit) = 0;
    // Leaves aim mode; keepToggle leaves the weapon button pressed.
    virtual void LeaveAimMode(bool keepToggle) = 0;

    // --- What the falls of soldiers ask ---
    // A soldier of the side fell; the side chooses a new leader when it was the leader.
    virtual void OnLeaderLost(ICharacter* soldier) = 0;
    // The body items of an armour's table for a dead and for an unconscious soldier; empty for none.
    virtual KW50::str GetKilledItemName(const KW50::str& armourName) const = 0;
    virtual KW50::str GetStunnedItemName(const KW50::str& armourName) const = 0;
    // A soldier entered the target zone of an alien-base assault: the side may reveal the map.
    virtual void CheckRevealMap() = 0;
    // The alerts of newly seen aliens: whether the unit raises one, raising it, showing them.
    virtual bool IsAlienAlerting(const ICombatObject* unit) const = 0;
    virtual void AddAlienAlert(ICombatObject* unit) = 0;
    virtual void ShowAlienAlerts() = 0;
    // Shows the action points a previewed walk leaves beside its last marker.
    virtual void ShowPathCost(const KW50::str& text, const KW50::TColor& colour,
                              const std::shared_ptr<CTileSprite>& lastMarker) = 0;

    std::vector<ICombatObject*> units;
    std::vector<ICharacter*> characters;
    std::vector<ICombatObject*> vehicles;
    ICombatObject* selectedUnit = nullptr;
    // The whole map is shown to the player: the fields of view keep no masks and set no light.
    uint8_t mapRevealed = 0;
    // Non-zero while panic messages are being shown: berserk units and reaction fire wait.
    int32_t messageState = 0;
};

} // namespace Skarvelans
