#pragma once

#include "game/groundcombat/controller/Singleton.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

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
