// The alien crews of craft and alien bases, and what beating a craft gives the player.

#include "engine/foundation/Log.h"
#include "engine/render/TTexture.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/AlienBase.h"
#include "game/model/City.h"
#include "game/model/CityLookup.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The dot belongs to the prefix and the comparison minds case, so a type named just "alienbase"
// does not count as a base.
constexpr char kAlienBasePrefix[] = "alienbase.";
constexpr char kAlienBaseKey[] = "AlienBase";
constexpr char kTerrorPhaseKey[] = "TerrorMission_TerrorPhase";
constexpr char kNoRace[] = "Not set";
constexpr char kDeadSuffix[] = "_DEAD";
constexpr char kAggressive[] = "Aggressive";
// The orders an aggressive crew gives up.
constexpr const char* kWaitingOrders[] = {"Defensive", "Command", "Passive", "Guard"};
constexpr int32_t kPercentRoll = 100;
// Building stages of an alien base, by the share of its building left.
constexpr float kLastStageShare = 0.31f;
// With a total of 10, 8 left shows the first stage, 5 the middle one and 2 the last.
constexpr float kMiddleStageShare = 0.61f;
constexpr char kBaseFirstStage[] = "_construct1";
constexpr char kBaseMiddleStage[] = "_construct2";
constexpr char kBaseLastStage[] = "_construct3";

constexpr char kVictorySeparator = ';';
// The count stands before the first 'x', so an item name may itself contain that letter.
constexpr char kCountSeparator = 'x';
constexpr char kDataCore[] = "datacore";
// One item is handed over per call: a larger count would stall the game.
constexpr int32_t kMaxVictoryItems = 1000;

AircraftType* FindType(const Airplane& craft)
{
    Game* game = GetCurrentGame();
    return game ? game->FindAircraftType(craft.typeName) : nullptr;
}

// The members a crew line gives; a maximum below the minimum gives the minimum.
int32_t DrawCrewCount(const CargoEntry& line)
{
    if (line.maximum <= line.minimum)
        return line.minimum;
    // Both ends can be drawn: for 2 to 4 the remainder by 3 is 0, 1 or 2, giving 2, 3 or 4
    // members. The return above keeps the divisor at 2 or more.
    return line.minimum + PlatformRand() % (line.maximum - line.minimum + 1);
}

bool EqualsIgnoringCase(const str& a, const str& b)
{
    return a.Compare(b, TStrFlags(kStrIgnoreCase)) == 0;
}

} // namespace

bool IsAlienBaseKey(const Airplane& craft)
{
    return std::strncmp(craft.typeName.CStr(), kAlienBasePrefix, std::strlen(kAlienBasePrefix)) == 0;
}

// Picks the crew lines for the key and writes their race to the caller. On null the race is left
// as it was. The pointer leads into the aircraft type's own data, not to a copy. A drawn index
// stays in crewVariant, so later calls for the same key agree on the variant.
const std::vector<CargoEntry>* Airplane::ChooseCrewVariant(const str& key, bool byCrewRace, str& race)
{
    const AircraftType* type = FindType(*this);
    if (!type)
        return nullptr;
    const auto variants = type->cargo.find(key);
    if (variants == type->cargo.end() || variants->second.empty())
        return nullptr;
    const AircraftType::CargoByRace& byRace = variants->second;
    // A fixed crew race beats the index and leaves crewVariant alone; when no variant bears that
    // race, the choice falls through to the index.
    if (byCrewRace && crewRace.IsNotEmpty())
        for (const auto& [variantRace, lines] : byRace)
            if (EqualsIgnoringCase(variantRace, crewRace))
            {
                race = variantRace;
                return &lines;
            }
    // Not zero here, since an empty variant list has returned already; the remainder below depends
    // on that.
    const int32_t count = static_cast<int32_t>(byRace.size());
    // A saved index past the variants (the mod data changed) is drawn again.
    if (crewVariant < 0 || crewVariant >= count)
        crewVariant = PlatformRand() % count;
    // The index is shared by all keys: a 2 drawn among three variants also picks the third variant
    // of another key, but is drawn again if that key has only two.
    const auto chosen = std::next(byRace.begin(), crewVariant);
    race = chosen->first;
    return &chosen->second;
}

void Airplane::GenerateCrew(const str& missionKey)
{
    const str key = IsAlienBaseKey(*this) ? str(kAlienBaseKey) : missionKey;
    // Cleared before the lookup, so a key without variants leaves the craft with no crew rather
    // than the former one.
    crew.clear();
    str race;
    const std::vector<CargoEntry>* lines = ChooseCrewVariant(key, true, race);
    if (!lines)
        return;
    for (const CargoEntry& line : *lines)
    {
        const int32_t members = DrawCrewCount(line);
        for (int32_t member = 0; member < members; ++member)
            crew.push_back(CrewMember{race, line.item});
    }
    // No craft flies without a crew.
    if (crew.empty() && !lines->empty())
        crew.push_back(CrewMember{race, lines->front().item});
}

// Counts members by race in the order the races first appear, giving text such as "3 A, 1 B". Dead
// members count too, because death changes only the unit type. An empty crew gives an empty text.
str Airplane::GetCrewSummary() const
{
    std::vector<std::pair<str, int32_t>> races;
    for (const CrewMember& member : crew)
    {
        const auto found = std::find_if(races.begin(), races.end(),
                                        [&](const auto& entry) { return entry.first == member.race; });
        if (found != races.end())
            ++found->second;
        else
            races.emplace_back(member.race, 1);
    }
    str summary;
    for (size_t index = 0; index < races.size(); ++index)
    {
        if (index > 0)
            summary += str(", ");
        summary += str::Format("%d %s", races[index].second, races[index].first.CStr());
    }
    return summary;
}

void Airplane::SetCrewOrders(bool aggressive, bool terrorPhase)
{
    // The terror phase comes first: it replaces the whole crew, the dead included, and the
    // aggressive flag is then ignored.
    if (terrorPhase)
    {
        GenerateCrew(str(kTerrorPhaseKey));
        return;
    }
    if (!aggressive)
        return;
    for (CrewMember& member : crew)
    {
        const std::string_view unitType = member.unitType.CStr();
        // The order is the part after the last underscore. A dead member's name ends in "_DEAD",
        // so it matches no waiting order and stays unchanged.
        const size_t lastSeparator = unitType.rfind('_');
        if (lastSeparator == std::string_view::npos)
            continue;
        const std::string_view order = unitType.substr(lastSeparator + 1);
        const bool waiting = std::any_of(std::begin(kWaitingOrders), std::end(kWaitingOrders),
                                         [&](const char* name) { return order == name; });
        // The length takes in the underscore: "Trooper_Guard" keeps "Trooper_" and becomes
        // "Trooper_Aggressive". The view points into the old name, so the new one is built in full
        // before it is assigned.
        if (waiting)
            member.unitType = str(unitType.data(), static_cast<int>(lastSeparator + 1)) + str(kAggressive);
    }
}

void Airplane::KillCrewOnCrash()
{
    const GameConfig& config = GetCurrentConfig();
    powerCoresExploded = false;
    // Stays 0 unless the hull is exactly 0, and then no roll from 0 to 99 falls below it and
    // nobody dies.
    int32_t chance = 0;
    if (hull == 0.0f)
    {
        // One roll for the whole craft decides which chance applies; each member then rolls
        // separately. A chance of 30 succeeds on 0 to 29.
        if (PlatformRand() % kPercentRoll < config.powerCoresExplodeChance)
        {
            chance = config.killCrewOnPowerCoreExplodedChance;
            powerCoresExploded = true;
        }
        else
            chance = config.killCrewOnCrashChance;
    }
    for (CrewMember& member : crew)
        if (PlatformRand() % kPercentRoll < chance)
            member.unitType += str(kDeadSuffix);
}

void Airplane::AwardVictory(int32_t region)
{
    Game* game = GetCurrentGame();
    if (!game)
        return;
    float bonus = static_cast<float>(shotDownBonus);
    if (IsCrashSite())
        bonus *= game->GetConfig().crashsiteFundingModifier;
    // Without a region, the one of the city nearest the craft gets the bonus, and the call ends
    // before any items are handed over.
    if (region == -1)
    {
        City* city = FindNearestCity(game->cities, position);
        const int32_t nearestRegion = city ? GetRegionIndexAt(*city) : -1;
        if (nearestRegion < 0)
            LogWrite(str::Format("AwardVictory: no funding region near the craft %s.", GetName().CStr()));
        else
            game->ChangeRegionRelation(nearestRegion, bonus);
        return;
    }
    game->ChangeRegionRelation(region, bonus);
    if (overkilled)
        return;
    const std::string_view list = onWinAgainst.CStr();
    size_t start = 0;
    // For "2xfoo;1xbar" the entries start at 0 and 6, and start then becomes 12, past the size of
    // 11, which ends the loop. A trailing semicolon yields an empty entry, skipped as blank.
    while (start <= list.size())
    {
        size_t end = list.find(kVictorySeparator, start);
        if (end == std::string_view::npos)
            end = list.size();
        const std::string_view entry = list.substr(start, end - start);
        start = end + 1;
        if (entry.find_first_not_of(" \t\r\n") == std::string_view::npos)
            continue;
        const size_t separator = entry.find(kCountSeparator);
        if (separator == std::string_view::npos)
        {
            // A damaged list must not end the campaign: the entry is left out.
            LogWrite(str::Format("Invalid OnWinAgainst string for %s in aircrafts.xml.", typeName.CStr()));
            continue;
        }
        // Copied because strtol needs a terminated string, which a view into the list is not. Text
        // that is no number gives 0, and the entry is skipped.
        const std::string countText(entry.substr(0, separator));
        int32_t count = static_cast<int32_t>(std::strtol(countText.c_str(), nullptr, 10));
        const str name(entry.data() + separator + 1, static_cast<int>(entry.size() - separator - 1));
        if (count < 1)
            continue;
        if (count > kMaxVictoryItems)
        {
            LogWrite(str::Format("OnWinAgainst of %s gives %d of %s: only %d are handed over.",
                                 typeName.CStr(), count, name.CStr(), kMaxVictoryItems));
            count = kMaxVictoryItems;
        }
        // Data cores are handed over without asking UnlockResearchesFor; other items only when it
        // returns true. It is asked once per entry, not once per item.
        const bool dataCore = name.Find(str(kDataCore), TStrFlags(kStrIgnoreCase)) >= 0;
        if (!dataCore && !game->UnlockResearchesFor(name))
            continue;
        for (int32_t item = 0; item < count; ++item)
            game->corporation.AddAirCombatSpoil(name);
    }
}

namespace AlienBase
{

// The crew race is ignored here, and the first answer is kept, even "Not set". The call may draw
// crewVariant, which is why the craft is not const.
str GetDisplayName(Airplane& craft, const str& missionKey)
{
    if (craft.raceName.IsNotEmpty())
        return craft.raceName;
    const str key = IsAlienBaseKey(craft) ? str(kAlienBaseKey) : missionKey;
    str race;
    craft.raceName = craft.ChooseCrewVariant(key, false, race) ? race : str(kNoRace);
    return craft.raceName;
}

str GetPictureName(const Airplane& craft)
{
    if (craft.constructionLeft == 0.0f)
        return craft.image;
    const char* stage = kBaseFirstStage;
    // The smaller share must be tested first, since whatever lies below it also lies below the
    // middle one.
    if (craft.constructionLeft < craft.constructionTotal * kLastStageShare)
        stage = kBaseLastStage;
    else if (craft.constructionLeft < craft.constructionTotal * kMiddleStageShare)
        stage = kBaseMiddleStage;
    return craft.image + str(stage);
}

std::shared_ptr<TTexture> GetPicture(const Airplane& craft)
{
    return GetModTexture(GetPictureName(craft));
}

} // namespace AlienBase

} // namespace Skarvelans
