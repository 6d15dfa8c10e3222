/*
 * Works out what the battle did to each soldier of the squad and writes it to his campaign record
 * and the debriefing's list. FillSoldiersList makes two passes over the roster. The first fixes
 * each unit's health and gathers the wounded, because healing times and the sole-survivor test
 * need the whole squad settled. The second records the mission, awards medals, applies the
 * battle's experience and builds the row texts, reading the health the first pass stored in the
 * soldier. Stats are read before and after the experience is applied, so the row can show what
 * changed.
 */
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindowSoldiers.h"

#include "engine/foundation/FormatString.h"
#include "engine/foundation/TFormatCursor.h"
#include "engine/foundation/TMersenneTwister.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/combatwindow/RandomIntInRange.h"
#include "game/groundcombat/combatwindow/debrief/CEndCombatWindow.h"
#include "game/groundcombat/controller/CGroundCombat.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/units/CHumanCharacter.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/CityLookup.h"
#include "game/model/Soldier.h"
#include "game/widgets/ListControl.h"

#include <algorithm>
#include <array>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kResultSoldiersList[] = "soldierslist";
// Hit points at or below this mean the soldier died for good; from here up to 0 he is dying.
constexpr int32_t kResultDeadHitPoints = -20;
// A dying soldier of a won mission pulls through when the draw 0..100 lands above this.
constexpr int32_t kResultRescueDrawMax = 100;
// The draw must be strictly greater: 51 saves the soldier, 50 does not.
constexpr int32_t kResultRescueDrawNeeded = 50;
constexpr int32_t kResultRescuedHealth = 1;
constexpr int32_t kResultFullHealthPercent = 100;
constexpr int32_t kResultWoundedBelowPercent = 50;
// A wound whose healing the base cannot reckon counts one day.
constexpr int32_t kResultUnknownHealingDays = 1;
constexpr int32_t kResultBraveryKills = 5;
constexpr int32_t kResultActiveMissionPoints = 100;
// The kill orders and service medals: the grade for at least so many kills or active missions, highest first.
struct tResultMedalGrade
{
    int32_t atLeast;
    int32_t medal;
};
// Must stay sorted from highest to lowest, since the search stops at the first grade reached: 12
// kills give the Order of Merit, 4 give nothing. In ascending order everyone with 5 or more would
// stop at the lowest grade.
constexpr tResultMedalGrade kResultKillGrades[] = {
    {20, kOrderOfTerra}, {10, kOrderOfMerit}, {5, kOrderOfGallantry}};
constexpr tResultMedalGrade kResultServiceGrades[] = {
    {30, kDistinguisedServiceMedal}, {20, kLongServiceMedal}, {10, kServiceMedal}};

// The first grade of the list (highest first) that the count reaches; null when none.
template <size_t N>
const tResultMedalGrade* HighestResultGrade(const tResultMedalGrade (&grades)[N], int32_t reached)
{
    // The limit is inclusive, so exactly 10 reaches a grade that asks for 10.
    const auto found = std::find_if(std::begin(grades), std::end(grades),
                                    [reached](const tResultMedalGrade& g) { return reached >= g.atLeast; });
    return found == std::end(grades) ? nullptr : found;
}

constexpr char kResultKillsTemplate[] = "     %d %s";
constexpr char kResultKillsLabel[] = "SEQ.STATKILLS";
constexpr char kResultStatValueTemplate[] = "%s %d  -  ";
constexpr char kResultStatIncreaseTemplate[] = "%s +%d  -  ";
constexpr char kResultStatSeparator[] = "  -  ";

// The effective stats of a soldier in the order of the debriefing's stat lines.
enum SoldierResultStat : int32_t
{
    // These values index both kResultStatLines and the array filled in ReadResultStats. A new stat
    // must be added at the same place in all three, before kResultStatCount, which sizes the
    // arrays.
    kResultStrength,
    kResultAccuracy,
    kResultBravery,
    kResultReflexes,
    kResultActionPoints,
    kResultResilience,
    kResultStatCount,
};
struct tResultStatLine
{
    const char* label;
    // A pointer to member, so one table can name the "improved" flag that is then read from
    // whichever unit is being listed.
    uint8_t CHumanCharacter::*changed;
};
constexpr tResultStatLine kResultStatLines[kResultStatCount] = {
    {"GC.MissionEnd.Strength", &CHumanCharacter::strengthImproved},
    {"GC.MissionEnd.Accuracy", &CHumanCharacter::accuracyImproved},
    {"GC.MissionEnd.Bravery", &CHumanCharacter::braveryImproved},
    {"GC.MissionEnd.Reflexes", &CHumanCharacter::reflexesImproved},
    {"GC.MissionEnd.APS", &CHumanCharacter::apImproved},
    {"GC.MissionEnd.HealthPoints", &CHumanCharacter::resilienceImproved},
};

// What decides a soldier's medals besides what his record holds.
struct tResultMedalFacts
{
    int32_t healthPercent = 0;
    int32_t kills = 0;
    bool capturedLeader = false;
    bool killedMindController = false;
    bool won = false;
    bool soleSurvivor = false;
    int32_t activityPoints = 0;
    int32_t tilesetIndex = 0;
};

// A snapshot of the soldier's stats. FillSoldiersList takes one on each side of
// ApplyBattleProgress and works with the differences.
struct tResultStatReading
{
    std::array<int32_t, kResultStatCount> values{};
    // The effective accuracy less the soldier's own: the rank bonus and the armour's boost. Of the two only
    // the rank bonus can change while the battle's experience is applied.
    int32_t accuracyLead = 0;
};

tResultStatReading ReadResultStats(const Soldier& soldier)
{
    tResultStatReading reading;
    // Same order as SoldierResultStat; swapping two entries would print values under the wrong
    // labels.
    reading.values = {soldier.GetStrength(), soldier.GetAccuracy(),     soldier.GetBravery(),
                      soldier.GetReflexes(), soldier.GetActionPoints(), soldier.GetResilience()};
    reading.accuracyLead = soldier.GetAccuracy() - soldier.accuracy;
    return reading;
}

// What the battle did to a soldier's unit; a unit of another kind than the soldier's own carries no marks.
struct tResultUnitMarks
{
    bool missing = false;
    bool captor = false;
    int32_t kills = 0;
    int32_t activityPoints = 0;
};

tResultUnitMarks ReadResultMarks(const ICharacter& unit)
{
    tResultUnitMarks marks;
    marks.kills = unit.killCount;
    marks.activityPoints = unit.experienceCounters[static_cast<size_t>(ICharacter::kExperienceActionPoints)];
    // For a unit that is not a CHumanCharacter both flags stay false, while its kills and activity
    // still count.
    if (const auto* human = dynamic_cast<const CHumanCharacter*>(&unit))
    {
        marks.missing = human->killedAtDebriefing != 0;
        marks.captor = human->capturedLeader != 0;
    }
    return marks;
}

// True for someone alive but below full health. The dead and the unhurt are left out, as neither
// needs healing days.
bool IsResultWoundedShare(int32_t health, int32_t resilience)
{
    return resilience > 0 && health > 0 && health < resilience;
}

int32_t ResultHealthPercent(int32_t health, int32_t resilience)
{
    // Zero percent is what the rest of the settlement takes for a lost soldier: it drives the
    // killed or missing text and rules out the health-based medals.
    if (health <= 0)
        return 0;
    // Avoids dividing by zero; a living soldier without a resilience value counts as unhurt.
    if (resilience <= 0)
        return kResultFullHealthPercent;
    // Dividing as doubles keeps the fraction until the floor: 30 of 80 is 37.5 and becomes 37.
    // Rounding down also keeps a barely hurt soldier below 100, so 79 of 80 gives 98 and still
    // shows a wound text.
    return static_cast<int32_t>(
        std::floor(static_cast<double>(health) / resilience * kResultFullHealthPercent));
}

// The soldier's last-mission record: the city nearest to where the squad fought, the site and the outcome.
void RecordResultLastMission(Soldier& soldier, bool won)
{
    const CGroundCombat* ground = CGroundCombat::GetInstance();
    const GroundMissionInfo* mission = ground ? ground->GetMission() : nullptr;
    Game* game = GetCurrentGame();
    // Without a game, a craft or a city found, the location keeps its earlier value; the outcome
    // below is written regardless.
    if (game && mission && mission->craft)
    {
        if (const City* city = FindNearestCity(game->cities, mission->craft->position))
            soldier.deathLocation = GetLocalizedText(city->name);
    }
    if (ground)
        soldier.deathMission = ground->GetSiteName();
    soldier.missionSucceeded = won;
}

str ResultWoundText(int32_t percent, bool missing, int32_t healingDays)
{
    // An empty text means unhurt. Otherwise 0 is killed or missing, 1 to 49 uses the "Wounded"
    // label and 50 to 99 the "Injured" one, both with the days of healing.
    if (percent >= kResultFullHealthPercent)
        return str();
    if (percent == 0)
        return FormatLocalizedText(missing ? "GC.MissionEnd.MissedInAction" : "GC.MissionEnd.KilledInAction");
    return FormatLocalizedText(percent < kResultWoundedBelowPercent ? "GC.MissionEnd.Wounded_XX_Days"
                                                                    : "GC.MissionEnd.Injured_XX_Days",
                               IntToStr(healingDays));
}

str ResultStatsText(const CHumanCharacter* unit, const tResultStatReading& before,
                    const tResultStatReading& after, bool rankBonusGained)
{
    // The setting chooses between the gain and the new value: a stat going from 50 to 52 shows as
    // "+2" or as "52".
    const bool increments = GetCurrentConfig().showStatsIncrements;
    str text;
    for (size_t stat = 0; stat < std::size(kResultStatLines); ++stat)
    {
        const bool changed = unit && unit->*kResultStatLines[stat].changed;
        // A gained rank bonus lists all six stats, even those whose own flag is not set; otherwise
        // just the flagged ones appear.
        if (!changed && !rankBonusGained)
            continue;
        const str label = FormatLocalizedText(kResultStatLines[stat].label);
        text += increments ? FormatString(str(kResultStatIncreaseTemplate), label,
                                          after.values[stat] - before.values[stat])
                           : FormatString(str(kResultStatValueTemplate), label, after.values[stat]);
    }
    // Each entry ends with the separator, so the last one is cut off by searching from the end.
    // With no entries nothing is found and the empty text is returned as it is.
    const int32_t separator = text.Find(str(kResultStatSeparator), TStrFlags(kStrBackward));
    return separator >= 0 ? text.Substr(0, separator) : text;
}

// The health the soldier carries back: his unit's, nothing when he is lost, 1 when a dying soldier is saved.
int32_t SettleResultHealth(const ICharacter& unit, bool won, TMersenneTwister* generator)
{
    // These cases rule out rescue whatever the mission's result. The limit is inclusive: at -20
    // the soldier is dead, at -19 he may still be saved below.
    const bool missing = ReadResultMarks(unit).missing;
    if (missing || unit.zombifyOnDeath || unit.bodyWasDestroyed || unit.hitPoints <= kResultDeadHitPoints)
        return 0;
    // A unit still up carries back its maximum hit points, not the current ones: at 12 with a
    // maximum of 40 it returns 40.
    if (unit.hitPoints > 0)
        return unit.maxHitPoints;
    // Dying: only the squad that holds the field can carry him out in time.
    if (won && generator && RandomIntInRange(*generator, 0, kResultRescueDrawMax) > kResultRescueDrawNeeded)
        return kResultRescuedHealth;
    // Reached by a dying soldier when the mission was not won, there is no generator, or the draw
    // was too low.
    return 0;
}

// Awards the medals this mission earned, in their order; answers how many were new.
int32_t AwardResultMedals(Soldier& soldier, const tResultMedalFacts& facts)
{
    std::vector<int32_t> due;
    // The dead get no Crimson Heart: it takes a health of 1 to 49 percent.
    if (facts.healthPercent > 0 && facts.healthPercent < kResultWoundedBelowPercent)
        due.push_back(kCrimsonHeart);
    if (facts.kills >= kResultBraveryKills)
        due.push_back(kMilitaryCross);
    if (facts.capturedLeader)
        due.push_back(kCruxSolaris);
    if (facts.killedMindController)
        due.push_back(kSaviorMedal);
    if (facts.won)
    {
        if (facts.soleSurvivor && facts.healthPercent > 0)
            due.push_back(kSurvivalMedal);
        // The tileset selects at most one citation, and a battle on any other tileset gives none.
        if (facts.activityPoints >= kResultActiveMissionPoints)
        {
            if (facts.tilesetIndex == kTilesetAlienBase)
                due.push_back(kCitationForValor);
            else if (facts.tilesetIndex == kTilesetTown || facts.tilesetIndex == kTilesetSovietTown)
                due.push_back(kCitationForCurage);
            else if (facts.tilesetIndex == kTilesetPlayerBase)
                due.push_back(kCitationForBravery);
        }
        // Of each graded medal only the highest grade reached is tried; a higher grade replaces the one
        // below it.
        if (const tResultMedalGrade* grade = HighestResultGrade(kResultKillGrades, soldier.kills))
            due.push_back(grade->medal);
        // Like the kill grade above, this reads the soldier's record as it stands before
        // ApplyBattleProgress runs, unlike the Military Cross, which looks at the kills of this
        // battle.
        if (const tResultMedalGrade* grade = HighestResultGrade(kResultServiceGrades, soldier.activeBattles))
            due.push_back(grade->medal);
    }
    // AwardMedal has the last word on each medal, so the result can be smaller than the number
    // due.
    int32_t awarded = 0;
    for (const int32_t medal : due)
        awarded += soldier.AwardMedal(medal) ? 1 : 0;
    return awarded;
}

} // namespace

// Walks the template one placeholder at a time: string placeholders take the text and all others
// the number. "%d %s" with 3 and a label gives "3" followed by the label. Repeated placeholders of
// one kind all get the same value.
str FormatText(const str& tmpl, int32_t number, const str& text)
{
    TFormatCursor cursor;
    while (cursor.Next(tmpl))
        cursor.output +=
            cursor.kind == kFormatString ? FormatStrArg(cursor, text) : FormatIntArg(cursor, number);
    return cursor.output;
}

// Gives the position of the first match, or -1. FillSoldiersList uses it to pair a soldier with
// his healing days, which are read by the same position.
int32_t FindSoldierIndex(const Soldier* soldier, const std::vector<Soldier*>& soldiers)
{
    const auto found = std::find(soldiers.begin(), soldiers.end(), soldier);
    return found == soldiers.end() ? -1 : static_cast<int32_t>(found - soldiers.begin());
}

void CEndCombatWindow::FillSoldiersList()
{
    // The list only shows the rows: the soldiers' outcome is settled whatever the layout holds.
    soldiersList = CastToListControl(FindChild(str(kResultSoldiersList), kUnlimitedDepth));
    const CPlayerControl* player = CPlayerControl::GetInstance();
    if (!player)
        return;
    const bool won = MissionWon();
    const std::vector<ICharacter*>& roster = player->characters;

    int32_t lost = 0;
    std::vector<Soldier*> wounded;
    for (ICharacter* unit : roster)
    {
        if (!unit)
            continue;
        // Called once for each unit, because it may draw a random number. A second call could give
        // another fate, so the second pass reads the stored result instead.
        const int32_t health = SettleResultHealth(*unit, won, GetBattleRandom());
        // Units without a soldier record count here as well, matching the squad size below, which
        // also includes them.
        if (health == 0)
            ++lost;
        if (Soldier* soldier = unit->soldier)
        {
            soldier->recoveringHitPoints = health;
            if (IsResultWoundedShare(health, soldier->GetResilience()))
                wounded.push_back(soldier);
        }
    }
    std::vector<int32_t> healingDays;
    // The base is asked for all the wounded together. With no base the list of days stays empty,
    // and each wounded soldier then shows the one-day fallback.
    if (!wounded.empty())
    {
        if (const Base* base = FindSquadBase())
            base->GetRecoveryDays(wounded, healingDays);
    }
    // Empty roster slots are left out; counting them would hide a sole survivor.
    const int32_t squadSize = static_cast<int32_t>(
        std::count_if(roster.begin(), roster.end(), [](const ICharacter* unit) { return unit != nullptr; }));
    // Six units with five lost leave one. A squad of one who comes back meets the test too.
    const bool soleSurvivor = squadSize - lost == 1;

    for (size_t index = 0; index < roster.size(); ++index)
    {
        ICharacter* unit = roster[index];
        Soldier* soldier = unit ? unit->soldier : nullptr;
        if (!soldier)
            continue;
        auto* human = dynamic_cast<CHumanCharacter*>(unit);
        const tResultUnitMarks marks = ReadResultMarks(*unit);
        const int32_t percent = ResultHealthPercent(soldier->recoveringHitPoints, soldier->GetResilience());
        RecordResultLastMission(*soldier, won);
        // Sets the mark but does not clear it, so one already made by MarkUnitsLostInField stays.
        if (percent == 0 && marks.missing)
            soldier->missingInAction = true;

        tResultMedalFacts facts;
        facts.healthPercent = percent;
        facts.kills = marks.kills;
        facts.capturedLeader = marks.captor;
        facts.killedMindController = unit->killedMindController != 0;
        facts.won = won;
        facts.soleSurvivor = soleSurvivor;
        facts.activityPoints = marks.activityPoints;
        facts.tilesetIndex = TilesetIndex();
        // Medals are settled before ApplyBattleProgress, so the graded ones see the record without
        // what that call may change.
        const int32_t newMedals = AwardResultMedals(*soldier, facts);

        const str killsText = marks.kills > 0 ? FormatText(str(kResultKillsTemplate), marks.kills,
                                                           FormatLocalizedText(kResultKillsLabel))
                                              : str();
        // The third wounded soldier has index 2 and reads healingDays[2]. The size check covers a
        // base that returned fewer days than asked for, or was not there at all.
        const int32_t listed = FindSoldierIndex(soldier, wounded);
        const int32_t days = listed >= 0 && static_cast<size_t>(listed) < healingDays.size()
                                 ? healingDays[static_cast<size_t>(listed)]
                                 : kResultUnknownHealingDays;
        const str woundText = ResultWoundText(percent, marks.missing, days);

        // Must be read before ApplyBattleProgress; taken afterwards, both snapshots would be equal
        // and no gain would show.
        const tResultStatReading before = ReadResultStats(*soldier);
        if (human)
            human->ApplyBattleProgress();
        const tResultStatReading after = ReadResultStats(*soldier);
        // The armour's boost is in both leads and cancels out. With own accuracy 60 and effective
        // 68 before, then 62 and 75 after, the leads are 8 and 13 and the rank bonus is 5.
        const int32_t rankBonus = after.accuracyLead - before.accuracyLead;
        const bool rankBonusGained = rankBonus > 0;
        // The rank bonus is also added to the health carried back, but not for the lost, whose
        // zero must stay. The percentage, medals and wound text were settled earlier and do not
        // include it.
        if (rankBonusGained && percent > 0)
            soldier->recoveringHitPoints += rankBonus;
        const str statsText = ResultStatsText(human, before, after, rankBonusGained);

        // The index is the roster position, so skipped units leave gaps in the numbering. Without
        // a list the row is dropped, but everything above has already been written to the soldier.
        if (soldiersList)
            AddSoldierRow(static_cast<int32_t>(index), soldier, killsText, woundText, statsText, newMedals,
                          human && human->promoted);
    }
}

} // namespace Skarvelans
