/*
 * Makes up news of attacks and abductions and books their consequences. Each News function follows
 * one path: BeginNews fixes place, time and variant and posts the map marker, the function draws
 * figures and names, LogNews adds the log row, and ChargeRegion lowers a region's relation and
 * raises its tally. The marker must go out before the row is added, because it takes the number
 * that row will get. The terror functions bypass this path and queue notices in the shell instead.
 * All draws share one generator, so adding or reordering one shifts those that follow.
 */
#include "game/shell/NewsEvents.h"

#include "engine/foundation/FormatString.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/FundingRegion.h"
#include "game/campaign/Game.h"
#include "game/geoscape/AddEventUI.h"
#include "game/geoscape/EventLogItem.h"
#include "game/geoscape/PostToWindowManager.h"
#include "game/model/City.h"
#include "game/model/CityLookup.h"
#include "game/model/EarthViewLink.h"
#include "game/shell/GameShell.h"
#include "game/widgets/ListControl.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// One draw of the platform's generator, as the tables' formulas expect it.
uint32_t Draw()
{
    // Unsigned, so that the remainders and the mask taken from it cannot be negative.
    return static_cast<uint32_t>(PlatformRand());
}

// A draw in [low, low + span).
int32_t DrawIn(uint32_t span, int32_t low)
{
    return static_cast<int32_t>(Draw() % span) + low;
}

// The table's length is deduced, so a name can be added to a table without changing anything here.
template <size_t N>
const char* DrawFrom(const char* const (&table)[N])
{
    return table[Draw() % N];
}

// The numerals bring their own leading space, because NamedWithSuffix joins the two parts without
// one.
constexpr const char* kNumeralSuffixes[] = {"", " I", " II", " III", " IV", " V", " VI"};
constexpr const char* kWarshipNames[] = {
    "Arrowhead", "Bastion",   "Corsair", "Dreadmoor", "Emberline",  "Falconet",  "Gallowglass",
    "Harrier",   "Ironclad",  "Jaunty",  "Kestrel",   "Longbow",    "Maelstrom", "Nightjar",
    "Onslaught", "Palisade",  "Quarrel", "Rampart",   "Sabretache", "Tempest",   "Umbriel",
    "Vanguard",  "Warden",    "Xiphias", "Yeoman",    "Zealous",    "Amberwake", "Bulwark",
    "Culverin",  "Drakehold", "Ensign",  "Fortitude", "Grimsel",    "Halberd",   "Stormcrest"};
constexpr const char* kShipNames[] = {
    "Amberley",  "Brightwater", "Calloway",  "Dunmore",  "Elsinore",  "Fairhaven", "Greywick", "Holloway",
    "Islay",     "Juniper",     "Kittery",   "Larkspur", "Marigold",  "Northam",   "Oakhurst", "Pennant",
    "Quayside",  "Rosedale",    "Saltmarsh", "Thistle",  "Upwater",   "Valerian",  "Westerly", "Yarrow",
    "Zephyrine", "Alderney",    "Bramble",   "Coralie",  "Driftwood", "Eastwind"};
constexpr const char* kRigNames[] = {"Anvil",  "Brennock", "Cairnhead", "Dunlin",  "Eskdale",
                                     "Fulmar", "Gannet",   "Hesketh",   "Ingram",  "Kelso",
                                     "Lochan", "Morven",   "Norland",   "Obelisk", "Petrel"};
constexpr const char* kBoatKinds[] = {"yacht",   "schooner", "catamaran", "trawler",
                                      "tugboat", "towboat",  "speedboat", "hydrofoil"};
constexpr const char* kAirlines[] = {"Nordwing", "Skarvel Air", "Transmarine",
                                     "Aurelia",  "Coastline",   "Polaris"};
constexpr const char* kPowerStations[] = {"coal", "gas", "nuclear"};
// Picks 0 to 7, which fits kBoatKinds only while that has exactly eight entries; a ninth would
// never be drawn.
constexpr uint32_t kBoatKindMask = 7;
// Flight numbers run from 12 to 150 (12 + 138) and are shown with three digits, such as 012.
constexpr int32_t kFlightNumberSpan = 139;
constexpr int32_t kFlightNumberLow = 12;

str NamedWithSuffix(const char* (*pick)())
{
    // The suffix is drawn before the name. Swapping the two would change which names the same run
    // of random numbers yields.
    const char* suffix = DrawFrom(kNumeralSuffixes);
    return str(pick()) + str(suffix);
}

// Where and when a report happens, and the draw that chose its variant.
struct NewsFrame
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t region = kSeaRegion;
    City* city = nullptr;
    // The report's key part ("Abduction") and its variant, counted from 1.
    const char* kind = "";
    // The number tables start at 0, so they are read at variant - 1.
    int32_t variant = 1;

    bool OnLand() const { return region != kSeaRegion; }
    str CityName() const { return city ? FormatLocalizedText(city->GetName()) : str(); }
    str RegionName() const { return GetRegionName(region); }
};

str NewsKey(const NewsFrame& frame, bool shortText);

// The start of every report: the frame with its variant drawn and the marker posted with the short text.
// False without the Earth view, which leaves everything as it was.
bool BeginNews(const char* kind, float x, float y, int32_t landVariants, int32_t seaVariants,
               NewsFrame& frame)
{
    // Tested before any draw, so a skipped report uses up no random number. The caller must stop
    // as well, since the frame has not been filled.
    if (!GetEarthView())
        return false;
    Game& game = GetGameShell().game;
    frame.x = static_cast<int32_t>(std::floor(x));
    frame.y = static_cast<int32_t>(std::floor(y));
    frame.hour = game.clock.hour;
    frame.minute = static_cast<int32_t>(game.clock.minutes);
    frame.region = FindRegionAtMapPoint(frame.x, frame.y);
    // Looked up for reports at sea too, because ChargeRegion then needs the city to find out who
    // pays.
    frame.city =
        FindNearestCity(game.cities, TVec2(static_cast<float>(frame.x), static_cast<float>(frame.y)));
    // Only the pointer is stored, so the text must outlive the frame. The callers pass a local
    // array declared ahead of it.
    frame.kind = kind;
    // Neither count may be 0, as the remainder would divide by zero. With 6 variants a draw of 20
    // gives 20 % 6 + 1 = 3.
    const uint32_t variants = static_cast<uint32_t>(frame.OnLand() ? landVariants : seaVariants);
    frame.variant = static_cast<int32_t>(Draw() % variants) + 1;
    // The marker shares the number the log row takes next.
    const str text = FormatLocalizedText(NewsKey(frame, true), str::Format("%02d", frame.hour),
                                         str::Format("%02d", frame.minute));
    PostToWindowManager(new AddEventUI(text, frame.x, frame.y, GetNextEventLogId()));
    return true;
}

// "Events.Short.<kind>.Land<v>" or ".Sea<v>", and the long key without "Short.".
str NewsKey(const NewsFrame& frame, bool shortText)
{
    // Variant 3 of an abduction on land gives "Events.Short.Abduction.Land3" for the marker and
    // "Events.Abduction.Land3" for the log, so a new variant needs both texts.
    return str::Format("Events.%s%s.%s%d", shortText ? "Short." : "", frame.kind,
                       frame.OnLand() ? "Land" : "Sea", frame.variant);
}

void LogNews(const NewsFrame& frame, std::initializer_list<str> arguments)
{
    EventLogEntry entry;
    entry.hour = frame.hour;
    entry.minute = frame.minute;
    entry.mapPoint = TPoint(frame.x, frame.y);
    entry.messageKey = NewsKey(frame, false);
    size_t index = 0;
    for (const str& argument : arguments)
    {
        // Arguments beyond the entry's room are dropped without notice.
        if (index < entry.arguments.size())
            entry.arguments[index++] = argument;
    }
    AddEventLogEntry(entry);
}

// The region's relation changes and its tally grows; outside every region nothing changes.
void ChangeRegionStanding(int32_t region, float relationChange, int32_t casualties)
{
    if (region < 0 || region >= kRegionCount)
        return;
    Game& game = GetGameShell().game;
    game.ChangeRegionRelation(region, relationChange);
    game.continents[region].tally += casualties;
}

// On land the region at the point pays, at sea the nearest city's.
void ChargeRegion(const NewsFrame& frame, const GameConfig::EventPenalty& penalty, int32_t casualties)
{
    int32_t region = frame.region;
    // Only the payer is moved to the city's region; the amount charged is still the sea penalty.
    // Without a city the region stays the sea and ChangeRegionStanding does nothing.
    if (!frame.OnLand())
        region = frame.city ? FindRegionAtMapPoint(frame.city->x, frame.city->y) : kSeaRegion;
    // The penalty is negated here, so a positive setting lowers the relation.
    ChangeRegionStanding(region, -static_cast<float>(frame.OnLand() ? penalty.land : penalty.sea),
                         casualties);
}

// A number drawn as random % span + low; a span of 0 is no draw and gives 0.
struct DrawnNumber
{
    uint32_t span = 0;
    int32_t low = 0;

    // {12, 7} gives 7 to 18, since the remainder runs from 0 to 11. An empty entry takes nothing
    // from the generator.
    int32_t Draw() const { return span == 0 ? 0 : DrawIn(span, low); }
};

// Per variant, the numbers drawn in order.
struct TwoNumbers
{
    DrawnNumber first;
    DrawnNumber second;
};

constexpr TwoNumbers kAbductionLand{{12, 7}, {16, 8}};
// One row per land variant. NewsCivilianAttackMinor takes the number of variants from the number
// of rows, so a further row becomes a variant that can be drawn and needs its texts. An empty
// second number is logged as 0.
constexpr TwoNumbers kMinorAttackLand[] = {{{55, 37}, {}},       {{34, 38}, {70, 32}}, {{51, 46}, {}},
                                           {{51, 20}, {57, 18}}, {{74, 54}, {}},       {{32, 21}, {}}};
constexpr TwoNumbers kMilitaryAttackLand[] = {
    {{213, 86}, {25, 9}}, {{177, 43}, {}}, {{129, 31}, {}}, {{185, 55}, {}}, {{249, 63}, {19, 13}}};
constexpr DrawnNumber kMilitaryAttackSea[] = {{235, 85}, {380, 120}};
constexpr DrawnNumber kMajorAttackLand[] = {{148, 201}, {179, 150}, {179, 120}, {330, 220},
                                            {150, 130}, {320, 280}, {300, 300}, {300, 200}};
constexpr DrawnNumber kMajorAttackSea[] = {{57, 45}, {218, 62}, {480, 150}};
// Casualties between low and high (excluded), by variant.
struct CasualtyRange
{
    int32_t low;
    int32_t high;
};
constexpr CasualtyRange kAirlinerLand[] = {{75, 180}, {4, 9}, {18, 57}};
constexpr CasualtyRange kAirlinerSea[] = {{75, 180}, {6, 11}, {5, 12}};

// A report on land that counts twice: the city, the region and both counts go to the log; the counts are
// the answer.
std::pair<int32_t, int32_t> LogCityCounts(const NewsFrame& frame, const TwoNumbers& numbers)
{
    // Drawing into two named values keeps the order of the draws fixed and lets the same figures
    // go both to the log and to the caller.
    const int32_t first = numbers.first.Draw();
    const int32_t second = numbers.second.Draw();
    LogNews(frame, {frame.CityName(), frame.RegionName(), IntToStr(first), IntToStr(second)});
    return {first, second};
}

template <typename T, size_t N>
constexpr int32_t Count(const T (&)[N])
{
    return static_cast<int32_t>(N);
}

// A terror the city suffered: both casualty figures are drawn in order, queued with the city's name, taken
// from its people (never below none) and counted for the region, which pays the penalty.
void TerrorStruck(std::deque<GameShell::CityTally>& notices, City& city, int32_t region, int32_t penalty)
{
    // The ranges are 6000 to 12000 and 12500 to 25000, both ends included.
    constexpr DrawnNumber kFirstCasualties{6001, 6000};
    constexpr DrawnNumber kSecondCasualties{12501, 12500};
    const int32_t first = kFirstCasualties.Draw();
    const int32_t second = kSecondCasualties.Draw();
    notices.push_back(GameShell::CityTally{city.GetName(), first, second});
    // With 20000 people and draws of 8000 and 15000 the city ends at 0 and not at -3000, while the
    // region's tally still grows by the full 23000.
    city.population = std::max(city.population - (first + second), 0);
    ChangeRegionStanding(region, -static_cast<float>(penalty), first + second);
}

} // namespace

void AddEventLogEntry(const EventLogEntry& entry)
{
    // Without the log's list the entry is dropped here and not kept for later.
    ListControl* log = FindEventLog();
    if (!log)
        return;
    // The list is sorted again only when a row was really added.
    if (AddEventLogRow(*log, entry))
        log->SortItems(0, true);
}

str RandomWarshipName()
{
    return NamedWithSuffix([] { return DrawFrom(kWarshipNames); });
}

str RandomShipName()
{
    return NamedWithSuffix([] { return DrawFrom(kShipNames); });
}

str RandomRigName()
{
    return NamedWithSuffix([] { return DrawFrom(kRigNames); });
}

void NewsAbduction(float x, float y)
{
    constexpr char kKind[] = "Abduction";
    // Fixed counts rather than table sizes, because all land variants share the one pair in
    // kAbductionLand and all sea variants the one range drawn below.
    constexpr int32_t kLandVariants = 8;
    constexpr int32_t kSeaVariants = 6;
    NewsFrame frame;
    if (!BeginNews(kKind, x, y, kLandVariants, kSeaVariants, frame))
        return;
    int32_t tally = 0;
    if (frame.OnLand())
    {
        const auto [a, b] = LogCityCounts(frame, kAbductionLand);
        // Both counts go into the tally: 7 to 18 plus 8 to 23, so 15 to 41 in all.
        tally = a + b;
    }
    else
    {
        const int32_t n = DrawnNumber{15, 8}.Draw();
        const char* boat = kBoatKinds[Draw() & kBoatKindMask];
        LogNews(frame, {FormatLocalizedText(boat), IntToStr(n)});
        tally = n;
    }
    ChargeRegion(frame, GetGameShell().config.eventsPenalty.Abduction, tally);
}

void NewsCivilianAttackMinor(float x, float y)
{
    constexpr char kKind[] = "CivAtkMin";
    constexpr int32_t kSeaVariants = 3;
    constexpr int32_t kCrewVariant = 1;
    constexpr int32_t kRigVariant = 2;
    constexpr DrawnNumber kCrews{4, 2};
    constexpr DrawnNumber kCrewCasualties{52, 22};
    constexpr DrawnNumber kRigCasualties{43, 19};
    constexpr DrawnNumber kWarshipCasualties{32, 21};
    NewsFrame frame;
    if (!BeginNews(kKind, x, y, Count(kMinorAttackLand), kSeaVariants, frame))
        return;
    const int32_t variant = frame.variant;
    int32_t tally = 0;
    if (frame.OnLand())
    {
        const auto [a, b] = LogCityCounts(frame, kMinorAttackLand[variant - 1]);
        tally = a + b;
    }
    else
    {
        // The sea texts share one argument order: crews, casualties, name. A variant that lacks
        // one of them leaves it at 0 or empty, so the others keep their places.
        int32_t crews = 0;
        str name;
        if (variant == kCrewVariant)
        {
            // Two to five crews and 22 to 73 casualties; this variant has no name.
            crews = kCrews.Draw();
            tally = kCrewCasualties.Draw();
        }
        else if (variant == kRigVariant)
        {
            tally = kRigCasualties.Draw();
            // Drawn straight from the table, so this rig carries no numeral, unlike those from
            // RandomRigName.
            name = DrawFrom(kRigNames);
        }
        else
        {
            tally = kWarshipCasualties.Draw();
            name = RandomWarshipName();
        }
        LogNews(frame, {IntToStr(crews), IntToStr(tally), name});
    }
    ChargeRegion(frame, GetGameShell().config.eventsPenalty.MinorCivilianAttack, tally);
}

void NewsAirliner(float x, float y)
{
    constexpr char kKind[] = "Airliner";
    NewsFrame frame;
    if (!BeginNews(kKind, x, y, Count(kAirlinerLand), Count(kAirlinerSea), frame))
        return;
    const CasualtyRange& range = (frame.OnLand() ? kAirlinerLand : kAirlinerSea)[frame.variant - 1];
    // The range becomes a span and a low end: {75, 180} spans 105 and gives 75 to 179.
    const int32_t casualties = DrawnNumber{static_cast<uint32_t>(range.high - range.low), range.low}.Draw();
    const char* airline = DrawFrom(kAirlines);
    const int32_t flightNumber = DrawnNumber{kFlightNumberSpan, kFlightNumberLow}.Draw();
    LogNews(frame, {str(airline), str::Format("%03d", flightNumber), IntToStr(casualties)});
    ChargeRegion(frame, GetGameShell().config.eventsPenalty.AirlinerShotdown, casualties);
}

void NewsCivilianAttackMajor(float x, float y)
{
    constexpr char kKind[] = "CivAtkMaj";
    constexpr int32_t kStationVariant = 1;
    constexpr int32_t kRigVariant = 2;
    NewsFrame frame;
    if (!BeginNews(kKind, x, y, Count(kMajorAttackLand), Count(kMajorAttackSea), frame))
        return;
    const int32_t variant = frame.variant;
    int32_t tally = 0;
    if (frame.OnLand())
    {
        tally = kMajorAttackLand[variant - 1].Draw();
        // The first variant alone draws a station. The others pass the first entry without a draw,
        // so the argument is filled either way.
        const char* station = variant == kStationVariant ? DrawFrom(kPowerStations) : kPowerStations[0];
        LogNews(frame, {frame.CityName(), frame.RegionName(), IntToStr(tally), FormatLocalizedText(station)});
    }
    else
    {
        tally = kMajorAttackSea[variant - 1].Draw();
        // The second variant is about a rig and the others name a ship. Each name takes two draws,
        // one for the numeral and one for the name.
        const str name = variant == kRigVariant ? RandomRigName() : RandomShipName();
        LogNews(frame, {IntToStr(tally), name});
    }
    ChargeRegion(frame, GetGameShell().config.eventsPenalty.MajorCivilianAttack, tally);
}

void NewsMilitaryAttackMajor(float x, float y)
{
    constexpr char kKind[] = "MilAtkMaj";
    NewsFrame frame;
    if (!BeginNews(kKind, x, y, Count(kMilitaryAttackLand), Count(kMilitaryAttackSea), frame))
        return;
    const int32_t variant = frame.variant;
    int32_t tally = 0;
    if (frame.OnLand())
    {
        // Only the first count enters the tally; the second is just logged. The first variant
        // draws 86 to 298 for the one and 9 to 33 for the other.
        tally = LogCityCounts(frame, kMilitaryAttackLand[variant - 1]).first;
    }
    else
    {
        tally = kMilitaryAttackSea[variant - 1].Draw();
        LogNews(frame, {RandomWarshipName(), IntToStr(tally)});
    }
    ChargeRegion(frame, GetGameShell().config.eventsPenalty.MajorMilitaryAttack, tally);
}

// Works out the region from the city's own position, where the other terror functions are handed
// it. A city outside every region still loses its people and gets its notice, but no relation
// changes.
void AerialTerrorSucceeded(City& city)
{
    GameShell& shell = GetGameShell();
    TerrorStruck(shell.aerialTerrorFailures, city, FindRegionAtMapPoint(city.x, city.y),
                 shell.config.aerialTerrorFailurePenalty);
}

// Shares its penalty and casualty draws with TerrorEndsLost; the two differ in the queue that
// receives the notice.
void TerrorEndsUnanswered(City& city, int32_t region)
{
    GameShell& shell = GetGameShell();
    TerrorStruck(shell.terrorEndsFwot, city, region, shell.config.terrorFailurePenalty);
}

void TerrorEndsLost(City& city, int32_t region)
{
    GameShell& shell = GetGameShell();
    TerrorStruck(shell.terrorEndsFwt, city, region, shell.config.terrorFailurePenalty);
}

void TerrorEndsWon(const City& city, int32_t region)
{
    GameShell& shell = GetGameShell();
    shell.terrorAborts.push_back(GameShell::CityNotice{city.GetName()});
    const GameConfig& config = shell.config;
    // The survivors are read from the pending mission, so this must be called while it still
    // describes the battle just won.
    const GroundMissionInfo& battle = shell.pendingMission;
    // With a base bonus of 5, 2 for each of 6 civilians and 1 for each of 4 local forces, the
    // relation rises by 5 + 12 + 4 = 21.
    const float bonus = static_cast<float>(config.terrorSuccessBonus) +
                        static_cast<float>(config.terrorCivilianSurvivedBonus) *
                            static_cast<float>(battle.survivingCivilians) +
                        static_cast<float>(config.terrorLocalForcesSurvivedBonus) *
                            static_cast<float>(battle.survivingLocalForces);
    // Passing 0 casualties leaves the region's tally as it was.
    ChangeRegionStanding(region, bonus, 0);
}

} // namespace Skarvelans
