#pragma once

#include "game/groundcombat/weapons/CThrowableAmmo.h"

#include <memory>

namespace KW50
{
class TSoundInstance;
}

namespace Skarvelans
{

// A thrown flare: where it comes down it burns as a light source for a number of the player's turns, then
// burns out. Out of the player's sight it burns hidden; burnt out unseen it stays dark until its cell is
// seen again. The battle map tells it of its cell's visibility and light.
class CFlare : public CThrowableAmmo
{
public:
    // The throw; a flare of the player's side always shows its flight.
    CFlare(const KW50::TPoint& targetTile, ICombatObject* thrower, CWeapon& weapon, int32_t level);
    explicit CFlare(CCombatWindow* window);
    // Takes its light, its cell entry and its sprite off the battle.
    ~CFlare() override;

    using CThrowableAmmo::IsKindOf;
    bool IsKindOf(int32_t kind, IGameObject** out) override { return IsKindOfType(kTypeFlare, kind, out); }
    int32_t GetTypeId() const override { return kTypeFlare; }

    // Until it burns, the throw's steps; then it keeps its burning animation playing.
    bool Step(float dt) override;
    // At the start of each of the player's turns: burns out after the configured count, vanishing when
    // its cell is seen, else going dark.
    void OnNewTurn();
    // Whether the player sees the flare's cell: an unseen flare's animation pauses; one burnt out while
    // unseen goes once seen.
    virtual void OnCellVisibility(bool visible);
    virtual void SetBrightness(float lightLevel);

    // The throw's record, then the turns counted and whether it burnt out.
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;

    int32_t m_turnCount = 0;
    // Nothing attaches a sound yet; a held one fades out with the flare.
    std::shared_ptr<KW50::TSoundInstance> m_sound;
    float m_startDelay = 0.0f;
    uint8_t m_burntOut = 0;
    uint8_t m_lightRegistered = 0;

protected:
    // Lights up where it landed.
    void Explode(int32_t level, const KW50::TPoint& tile) override;

private:
    void RegisterLight();
    void RemoveLight();
    bool IsCellSeen() const;
    // The burning picture at the landing tile; the flight's sprite turned into it when there is one.
    void ShowBurning();
    bool m_inCell = false;
};

} // namespace Skarvelans
