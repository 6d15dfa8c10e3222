#pragma once

#include "engine/foundation/str.h"
#include "game/widgets/GSDialog.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class Airplane;

// One line of the auto-resolve dialog: a player's aircraft with its ammunition, fuel and health texts.
// hitPoints is what the aircraft had left after the fight; the rows are ordered by it.
struct AutoresolveRow
{
    KW50::str name;
    KW50::str ammo;
    KW50::str fuel;
    KW50::str health;
    float hitPoints = 0.0f;
};

// The interception that is not fought on the air-combat screen: decided once, when the dialog is made,
// from the pending engagement (or, for an air strike, the pending air combat), and its effects on the
// campaign (ammunition, damage, lost aircraft, kills, UFOs shot down) are in place before it is first
// drawn. The dialog then only reports the outcome; its description gives its buttons their actions.
// Without both flights nothing is decided and the dialog reports a loss with empty rows.
class ACAutoresolveDialog : public GSDialog
{
public:
    ACAutoresolveDialog();
    // Empties the pending engagement, so that the next one starts from a clean record.
    ~ACAutoresolveDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Builds the frame, then fills the title, text, rows, buttons and picture that the description has.
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // The player's chance of winning the pending engagement by automatic resolution, in percent;
    // kNoEngagement without both flights. Needs no dialog.
    static int32_t WinChance();
    // Rows of aircraft with more hit points left come first.
    static bool CompareRows(const AutoresolveRow& a, const AutoresolveRow& b);

    static constexpr int32_t kNoEngagement = -500;

    const std::vector<AutoresolveRow>& GetRows() const { return m_rows; }
    bool PlayerWon() const { return m_playerWon; }
    bool AnySurvivor() const { return m_anySurvivor; }
    bool IsAirStrike() const { return m_airStrike; }

private:
    void AddRows();
    // The fight of two flights of the strengths given, each already taken against the other's rolls.
    void Resolve(int32_t playerStrength, int32_t ufoStrength);
    void SpendAmmunition();
    static void SpendAircraftAmmunition(Airplane& aircraft, bool allEvade, int32_t spend);
    void DamageWinners(double x);
    void DestroyLosers();
    void FillRows();
    void ResolveAirstrike();
    // Takes the destroyed player's aircraft off their bases, once every kill is credited.
    void RemoveLostAircraft();

    std::vector<AutoresolveRow> m_rows;
    // The flights' aircraft as they were when the fight began, lead first: removing a lost aircraft or a
    // UFO shrinks the flights themselves.
    std::vector<Airplane*> m_playerCraft;
    std::vector<Airplane*> m_ufoCraft;
    const std::vector<Airplane*>* m_winners = nullptr;
    const std::vector<Airplane*>* m_losers = nullptr;
    // The player's aircraft destroyed in the fight, in the order they fell.
    std::vector<Airplane*> m_lostAircraft;
    bool m_playerWon = false;
    bool m_anySurvivor = true;
    bool m_airStrike = false;
    KW50::str m_ufoName;
    KW50::str m_flightName;
};

} // namespace Skarvelans
