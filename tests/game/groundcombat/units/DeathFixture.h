#pragma once

#include "game/groundcombat/units/CVehicle.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CCorpse.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "tests/game/groundcombat/TestUnits.h"
#include "tests/game/groundcombat/weapons/WeaponAttackFixture.h"

#include <string>
#include <vector>

namespace Skarvelans
{

// A character whose death runs the real code: it owns its hand items, makes a body of bodyName (none when
// empty), notes the death morale it hands out and counts the blood stains it lays.
class FallingCharacter : public ICharacter
{
public:
    FallingCharacter(CCombatWindow* window, int32_t controller, int32_t x, int32_t y)
        : ICharacter(window, controller)
    {
        tile = KW50::TPoint(x, y);
        hitPoints = maxHitPoints = 50;
        suppressionPoints = 10;
    }
    bool IsHuman() const override { return human; }
    void ShowPathPreview(const tPath&) override {}
    CCorpse* CreateDeadBody() override { return MakeBody(0); }
    CCorpse* CreateStunnedBody() override { return MakeBody(1); }
    void DeathMoraleCharacterKill(ICombatObject*) override { deathMorale.push_back("character"); }
    void DeathMoraleVehicleKill(ICombatObject*) override { deathMorale.push_back("vehicle"); }
    void ChangeMorale(int32_t delta) override { moraleChanges.push_back(delta); }
    void PlaceBloodStain() override
    {
        ++bloodStains;
        ICharacter::PlaceBloodStain();
    }

    bool human = true;
    std::string bodyName;
    std::vector<std::string> deathMorale;
    std::vector<int32_t> moraleChanges;
    int32_t bloodStains = 0;

private:
    CCorpse* MakeBody(int32_t stunned)
    {
        return bodyName.empty() ? nullptr : new CCorpse(human, bodyName.c_str(), this, stunned);
    }
};

// The player's vehicle of the tests, with its campaign record.
class KillingVehicle : public CVehicle
{
public:
    KillingVehicle() : CVehicle(nullptr, kSidePlayer) { isVehicle = 1; }
    bool SetPosition(int32_t, const KW50::TPoint&) override { return false; }
    bool TurnTo(int32_t) override { return false; }
    bool IsOutOfAction() const override { return false; }
    bool IsHuman() const override { return true; }
    bool FindPath(int32_t, const KW50::TPoint&, tPath&) override { return false; }
    void ShowPathPreview(const tPath&) override {}
    int32_t GetSightRange() const override { return 0; }
    float GetSightRangeF() const override { return 0.0f; }
    int32_t GetNightSightBonus() const override { return 0; }
    void LayoutFloatingTexts() override {}
};

// Characters falling on the open map of the weapon tests, with the player's and the AI's sides.
class CharacterDeathTest : public WeaponAttackTest
{
protected:
    // A new weapon of the record with the rounds in the hand; the character owns it.
    static IItem* HoldWeapon(ICharacter& unit, int32_t slot, const tWeaponProps& record, int32_t rounds)
    {
        auto* weapon = new CWeapon(&record);
        weapon->ammoCount = rounds;
        unit.handItems[static_cast<size_t>(slot)] = weapon;
        return weapon;
    }

    RecordingPlayerControl player;
    RecordingAIControl ai;
    // Outlives the items that the window keeps.
    tWeaponProps launcher;
};

} // namespace Skarvelans
