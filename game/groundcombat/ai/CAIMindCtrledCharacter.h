#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/ai/CAICharacter.h"

#include <cstdint>

namespace Skarvelans
{

// The AI unit that acts for a soldier of the player's side while an alien holds the soldier under mind
// control. The soldier leaves the map for the time; this unit stands in its place with its name, look, hand
// items, armour and condition, and gives all of it back when the control ends: at the first turn start of a
// later battle turn, at its death (the soldier then dies in its place, by the same killer), or when the
// controller falls. Made by the AI side, on the main thread.
class CAIMindCtrledCharacter : public CAICharacter
{
public:
    // Rank and race of every proxy: no AI table entry has them.
    static constexpr const char* kProxyRace = "MindCtrledHuman";

    // The proxy of the soldier with the spectre the soldier's look rules chose: it takes the soldier's
    // armour, hand items (slot 1 first), tile, facing, stance and condition, shows itself, raises the alerts
    // of the player's units that see it and is released at the next battle turn.
    CAIMindCtrledCharacter(ICharacter& soldier, CCombatWindow* window, const KW50::str& spectre, int32_t unitRole,
                           const tCharacterStats& characterStats, CAICharacter& controllingUnit);
    // The empty proxy that a saved battle's record is read into.
    explicit CAIMindCtrledCharacter(CCombatWindow* window);

    // The sprite set a soldier's own look rules give the unit for the items in its hands and its armour: the
    // weapon of slot 1 shows before that of slot 0, a shield beside it as the soldier carries it.
    static KW50::str SoldierSpectre(const ICharacter& unit);

    // Ends the control: the proxy leaves its tiles, the soldier takes its place, hands and condition back,
    // the alerts drop the proxy, its sprites leave the map and it leaves the AI roster (down). The links are
    // cleared; a second call does nothing. A link a saved battle could not resolve is passed over with a log
    // line.
    void Release() override;

    // --- Unit operations as the proxy answers them ---
    // Only the release once the battle's turn has reached the release turn; no other turn-start work.
    void OnTurnStart() override;
    // The soldier dies in the proxy's place by the same killer, once the proxy has let it go.
    void KilledByVehicle(ICombatObject* killer) override;
    void KilledByCharacter(ICombatObject* killer) override;
    // The soldier's sight.
    int32_t GetSightRange() const override;
    // The soldier's look for the proxy's hands and armour on the main sprite; the shadow keeps its set.
    void UpdateSpriteSet() override;
    // No hit reaction while the reaction-fire window is up.
    void PlayHitReaction() override;
    // The soldier's armour takes and wears the hits, and the soldier's voice cries out.
    int32_t GetResistance(int32_t damageType) const override;
    int32_t GetArmourValueAgainst(const tWeaponProps* weapon, int32_t ammoIndex) const override;
    void DegradeArmour(int32_t amount, int32_t damageType) override;
    void DegradeArmourByHit(int32_t amount, const IHitExplodedInfo* hit) override;
    void PlayInjurySound() override;
    bool IsMindControlProxy() const override { return true; }

    // --- Saved battles ---
    // The AI character's record (class tag 2), then the unit indices of the soldier and of the controller
    // (-1 for none) and the release turn.
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;
    // Links the soldier (a human unit that is no vehicle) and the controller (a unit that is neither), then
    // the AI character's links.
    void AfterLoad() override;

    // --- Fields ---
    // Neither is owned; the controller's mindControlProxy points back here.
    ICharacter* controlledSoldier = nullptr;
    CAICharacter* controller = nullptr;
    // The battle's turn at which the proxy lets the soldier go.
    int32_t releaseTurn = 0;

private:
    // The soldier dies by the killer (the kind of death the caller names) once the proxy let it go, and the
    // controller may take a soldier again.
    void DieInSoldiersPlace(ICombatObject* killer, bool byVehicle);

    // The unit indices read from a saved battle until AfterLoad resolves them.
    int32_t m_savedSoldierIndex = -1;
    int32_t m_savedControllerIndex = -1;
};

} // namespace Skarvelans
