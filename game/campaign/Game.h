#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/str.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/FlightControl.h"
#include "game/campaign/CampaignShellLinks.h"
#include "game/campaign/FundingRegion.h"
#include "game/campaign/GameClock.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Corporation.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Skarvelans
{

// The campaign: the player's organisation, the alien side, the air traffic, the clock, the speed of
// geoscape time, the funding regions and the campaign-wide flags and counters. One lives in the game
// shell's static application record for the whole run; every strategic screen reaches it there. Main
// thread only.
class Game
{
public:
    static constexpr int32_t kDifficultyEasy = 0;
    static constexpr int32_t kDifficultyNormal = 1;
    static constexpr int32_t kDifficultyVeteran = 2;
    static constexpr int32_t kDifficultySuperhuman = 3;
    // The speed buttons "speed1" to "speed4" of the navigation bar.
    static constexpr int32_t kSpeedCount = 4;

    // Built with the application record, before the program starts: touches no engine service.
    Game(GameConfig& config, const CampaignShellLinks& shell);
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    ~Game();

    // Empties the campaign at shutdown: the alien missions, the alien craft, the organisation's campaign
    // state and what the flights hold.
    void ClearTables();
    // The strategic step of one frame: the seconds times the speed factor go to the clock as game minutes,
    // and a change of month (or year) pays the month's funding.
    void Update(float seconds);
    // Stops geoscape time around a dialog and releases the speed buttons; a second lock changes nothing,
    // and one unlock undoes any number of locks.
    void LockTime();
    // Restores the speed that was pressed at the lock (speed 1 when none was), but only while the
    // navigation bar is on screen: otherwise time stays locked.
    void UnlockTime();

    // Step one of loading the rules tables: each region's funding factor and relations from the
    // configuration, with a tally of 0.
    void InitFundingRegions();
    // Changes a region's relation during the month: a loss scaled by the difficulty's damage modifier,
    // the result held under the region's cap; a lost region does not change.
    void ChangeRegionRelation(int32_t region, float delta);
    // The relation stands exactly at its cap (the initial relation times "relationsCap").
    bool IsRegionRelationCapped(int32_t region) const;
    // What the region pays at the next month change (0 for a lost region, negative for a negative relation).
    int32_t GetRegionFunding(int32_t region) const;
    // What the region paid at the last month change, not below 0.
    int32_t GetRegionLastFunding(int32_t region) const;
    int32_t GetTotalFunding() const;
    int32_t GetTotalLastFunding() const;
    int32_t GetTotalRegionTally() const;
    // The month change: pays each region's funding, counts the lost regions, runs the organisation's monthly
    // step and hands the funding report (a line per region and the total) to the geoscape.
    void PayMonthlyFunding();

    // Sets the shell's autosave request.
    void RequestAutosave();
    GameConfig& GetConfig() const { return m_config; }

private:
    // Declared first: the clock's construction reads the configuration.
    GameConfig& m_config;
    CampaignShellLinks m_shell;

public:
    // The item shown and equipped in place of "ammo.rocket".
    KW50::str rocketSubstitute;
    // Name replacements applied when an aircraft weapon is looked up: (from, to).
    std::vector<std::pair<KW50::str, KW50::str>> aircraftWeaponAliases;
    // One bit per first-time hint already shown.
    int32_t shownHints = 0;
    KW50::TMersenneTwister random;
    Corporation corporation;
    AlienCorporations alienCorporations;
    AlienDirector alienDirector;
    FlightControl flightControl;
    // Two values other parts of the game keep here; both start at 1.
    int32_t spareValue1 = 1;
    int32_t spareValue2 = 1;
    GameClock clock;
    // Game minutes per real second; 0 while time is locked.
    float speedFactor = 0.0f;
    bool timeLocked = false;
    // The speed button (1..4, 0 for none) that was pressed when time was locked.
    int32_t rememberedSpeed = 0;
    // The running number of newly detected alien craft.
    int32_t ufoCounter = 1;
    // Research and manufacture names the loaders unlock once all tables are read.
    std::vector<KW50::str> pendingResearchUnlocks;
    std::vector<KW50::str> pendingManufactureUnlocks;
    // The first air strike on a crash site still has its explanation to show.
    bool airstrikeAvailable = true;
    FundingRegion continents[kRegionCount];
    // Set while a save is being restored, and kept until a restored battle has begun.
    bool justLoaded = false;
    // A campaign has been started or loaded: the clock and the autosaves need one.
    bool ready = false;
    int32_t difficulty = kDifficultyNormal;
    bool ironman = false;
    bool finalMissionUnlocked = false;
    bool firstStoryCrashSiteDone = false;
    bool secondStoryCrashSiteDone = false;
    KW50::str campaignId;
    std::vector<int32_t> soldierIds;
    std::map<KW50::str, float> damageBonuses;
    // Regions counted as lost at the last month change.
    int32_t continentsLost = 0;
    // Each region's payment at the last month change and its change from the month before, for the
    // funding screen.
    int32_t regionPayments[kRegionCount] = {};
    int32_t regionPaymentChanges[kRegionCount] = {};
};

} // namespace Skarvelans
