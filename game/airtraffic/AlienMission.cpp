/*
 * Gives alien missions their common base: ids, do-nothing answers to flight events, the list of
 * their craft, and saving and loading. A saved mission is its kind name, its id, then the state of
 * its kind; CreateByKindName reads the first two, takes a maker from LoadKinds and leaves the rest
 * to the mission's Load. Craft selection stands apart from this: ChooseMissionCraft sorts a
 * mission file's rows into bands by ticker threshold, finds the band of the current alien ticker
 * and rolls by weight within it. The id counter and the random generator are function statics that
 * outlive a campaign.
 */
#include "game/airtraffic/AlienMission.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/render/TTextGraphic.h"
#include "game/airtraffic/AirSuperiorityMission.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/BaseAttackMission.h"
#include "game/airtraffic/BombingRunMission.h"
#include "game/airtraffic/ConstructionMission.h"
#include "game/airtraffic/GroundAttackMission.h"
#include "game/airtraffic/ResearchMission.h"
#include "game/airtraffic/ScoutMission.h"
#include "game/airtraffic/SupplyRunMission.h"
#include "game/airtraffic/TerrorMission.h"
#include "game/airtraffic/TestMissions.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/campaign/SpreadsheetTable.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kBaseKindName[] = "Mission";
constexpr int32_t kUnsavedMissionId = -1;

constexpr char kDebugTextSample[] = "whatever";
constexpr int32_t kDebugTextFlags = 2;
constexpr int32_t kDebugTextBounds = 200;
constexpr char kDebugFont[] = "fonts/skarvelans.mvec";
constexpr int32_t kDebugFontSize = 10;

// A mission holds a handful of craft; a count above this is a damaged save.
constexpr int32_t kMaxSavedCraft = 1000;
constexpr size_t kCraftIdBytes = 4;

// Craft rows of a mission file: the key's prefix, then the aircraft type's name.
constexpr char kMissionCraftPrefix[] = "m:";
constexpr char kEscortCraftPrefix[] = "e:";
// Must fit both prefixes, because the same cut takes the type's name out of the key whichever of
// them matched.
constexpr int32_t kCraftPrefixLength = 2;
// The width of the last band, which has no next threshold to end it.
constexpr int32_t kLastBandWidth = 1000;
// 2^32: a 32-bit draw over this is a fraction in [0, 1).
constexpr double kMissionDrawRange = 4294967296.0;

// The rows of the highest threshold not above the ticker; null when the ticker is below every one.
const std::vector<CraftChance>* RowsAtTicker(const CraftBands& bands, int32_t ticker)
{
    // The first threshold strictly above the ticker, so one equal to it counts as reached: with
    // thresholds 0 and 300, a ticker of 300 takes the rows of 300.
    auto above = bands.upper_bound(ticker);
    return above == bands.begin() ? nullptr : &std::prev(above)->second;
}

// A weighted choice over the rows with a fresh roll; null when the roll falls past them.
AircraftType* ChooseWeighted(const std::vector<CraftChance>& rows, AircraftType* fallback)
{
    int32_t sum = 0;
    for (const CraftChance& row : rows)
        sum += row.chance;
    // Chances are weights and need not add up to 100. With chances 30, 50 and 20 the sum is 100,
    // and a draw of 0.45 gives the roll 45.
    const int32_t roll = static_cast<int32_t>(std::floor(MissionRandom().NextDouble() * sum));
    LogTrace(str::Format("Choosing mission craft out of %d, cumul prob %d, roll %d\n",
                         static_cast<int32_t>(rows.size()), sum, roll));
    const int32_t picked = PickCraftRow(rows, roll);
    // Reached when the chances add up to 0: the roll is then 0, which is not below any zero
    // chance. A picked row whose type is null gives null instead, not the fallback.
    if (picked < 0)
        return fallback;
    AircraftType* type = rows[static_cast<size_t>(picked)].type;
    LogTrace(str::Format("Chose mission craft %s\n", type ? type->GetName().CStr() : "(none)"));
    return type;
}

} // namespace

std::unique_ptr<TTextGraphic> MakeDebugText(const str& text, int32_t flags)
{
    return std::make_unique<TTextGraphic>(text, kDebugTextBounds, kDebugTextBounds, flags, str(kDebugFont),
                                          kDebugFontSize, TColor(1.0f, 1.0f, 1.0f, 1.0f));
}

// Handed out by reference so that a load can raise it past the ids it has read.
int32_t& MissionCounter()
{
    static int32_t counter = 0;
    return counter;
}

TMersenneTwister& MissionRandom()
{
    static TMersenneTwister random;
    return random;
}

// Takes the next id from the shared counter, the first being 0. While the game is marked as just
// loaded, the mission gets the unsaved id and the counter stays where it is.
Mission::Mission()
{
    const Game* game = GetCurrentGame();
    missionId = game && game->justLoaded ? kUnsavedMissionId : MissionCounter()++;
}

// Leaves the counter alone, since CreateByKindName overwrites the id with the saved one straight
// after the making.
Mission::Mission(ForLoad) : FlightListener(Unregistered{}), missionId(kUnsavedMissionId) {}

Mission::~Mission() = default;

Mission* Mission::Create()
{
    return new Mission();
}

bool Mission::OnLowFuel(Airplane*)
{
    return false;
}

void Mission::OnTargetReached(Airplane*, Airplane*) {}

void Mission::OnWaypointReached(Airplane*, bool) {}

void Mission::OnReachedHome(Airplane*) {}

const char* Mission::GetKindName() const
{
    return kBaseKindName;
}

bool Mission::IsKindOf(CreateFunction function) const
{
    return function == &Mission::Create;
}

bool Mission::IsKindOfType(CreateFunction function) const
{
    return IsKindOf(function);
}

void Mission::Start() {}

int32_t Mission::Update(float)
{
    return 0;
}

void Mission::OnFinished(int32_t) {}

void Mission::OnUFORemoved(Airplane*) {}

void Mission::OnUFODrivenOff(Airplane*) {}

void Mission::DrawDebugInfo(EarthView*, int32_t) {}

void Mission::OnGroundMissionEnded(Airplane*, Airplane*, bool) {}

float Mission::GetDuration() const
{
    return 0.0f;
}

bool Mission::OwnsUFO(const Airplane*) const
{
    return false;
}

Mission::CreateFunction Mission::GetTypeId() const
{
    return nullptr;
}

void Mission::SetLandingChance(int32_t) {}

// The name must come first and the id second: CreateByKindName reads them in this order, before it
// has a mission to call Load on.
void Mission::Save(SaveFile& file) const
{
    file.WriteString(str(GetKindName()));
    file.WriteInt32(missionId);
}

str Mission::GetUFOMissionName() const
{
    return str();
}

Airplane* Mission::GetFirstUFO() const
{
    return nullptr;
}

bool Mission::Load(SaveFile& file)
{
    return file.IsGood();
}

Airplane* Mission::GetSite() const
{
    return ufos.empty() ? nullptr : ufos.front();
}

TTextGraphic& Mission::GetDebugText()
{
    if (!m_debugText)
        m_debugText = MakeDebugText(str(kDebugTextSample), kDebugTextFlags);
    return *m_debugText;
}

void Mission::SaveCraftIds(SaveFile& file) const
{
    file.WriteInt32(static_cast<int32_t>(ufos.size()));
    for (const Airplane* ufo : ufos)
        file.WriteInt32(ufo->id);
}

// Works in two passes. All ids are read and looked up first, and only then are craft added, so a
// failure leaves the mission's list and the alien side untouched. The saved craft must already be
// in the registry when this runs.
bool Mission::LoadCraftIds(SaveFile& file)
{
    int32_t count = 0;
    if (!file.ReadCount(count, kMaxSavedCraft, kCraftIdBytes))
    {
        LogWrite(str::Format("The save's %s mission has a damaged craft list.", GetKindName()));
        return false;
    }
    std::vector<Airplane*> found;
    for (int32_t index = 0; index < count; ++index)
    {
        int32_t id = 0;
        if (!file.ReadInt32(id))
        {
            LogWrite(str::Format("The save's %s mission has a damaged craft list.", GetKindName()));
            return false;
        }
        Airplane* ufo = AirplaneRegistry().Find(id);
        if (!ufo)
        {
            LogWrite(str::Format("The save's %s mission names the craft %d, which the save does not hold.",
                                 GetKindName(), id));
            return false;
        }
        found.push_back(ufo);
    }
    Game* game = GetCurrentGame();
    for (Airplane* ufo : found)
    {
        ufos.push_back(ufo);
        if (game)
            game->alienCorporations.AdoptUFO(ufo);
    }
    return true;
}

// The names are compared exactly with those in a save, so changing one here makes saves that carry
// the old name unreadable. The list is returned by reference and can be altered at run time.
std::vector<LoadKind>& LoadKinds()
{
    static std::vector<LoadKind> kinds = {
        {"Research", &Research::MakeForLoad},
        {"ForcedCS", &ForcedCS::MakeForLoad},
        {"GroundAttack", &GroundAttack::MakeForLoad},
        {"BombingRun", &BombingRun::MakeForLoad},
        {"Terror", &Terror::MakeForLoad},
        {"Construction", &Construction::MakeForLoad},
        {"SupplyRun", &SupplyRun::MakeForLoad},
        {"AirSuperiority", &AirSuperiority::MakeForLoad},
        {"Scout", &Scout::MakeForLoad},
        {"BaseAttack", &BaseAttack::MakeForLoad},
        {"ACTest", &ACTest::MakeForLoad},
    };
    return kinds;
}

// Returns a mission the caller owns, or null after a log line. After null the file stands
// somewhere inside the record, so the caller has to give up the load.
Mission* CreateByKindName(SaveFile& file)
{
    str name;
    if (!file.ReadString(name))
    {
        LogWrite("A saved alien mission ends early.");
        return nullptr;
    }
    const std::vector<LoadKind>& kinds = LoadKinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&name](const LoadKind& candidate) { return name == candidate.name; });
    if (kind == kinds.end() || !kind->make)
    {
        // Its state cannot be stepped over: the rest of the save is out of reach.
        LogWrite(str::Format("The save holds an alien mission of the kind \"%s\", which this game does not "
                             "know; the save cannot be read.",
                             name.CStr()));
        return nullptr;
    }
    Mission* mission = kind->make();
    // The order matters: the id lies before the state in the file. The last test catches a file
    // that went bad although Load returned true.
    if (!file.ReadInt32(mission->missionId) || !mission->Load(file) || !file.IsGood())
    {
        LogWrite(str::Format("A saved %s mission is damaged.", name.CStr()));
        // Its craft belong to the load; the mission lets them be.
        mission->ufos.clear();
        delete mission;
        return nullptr;
    }
    return mission;
}

// Finds the range of ticker values that share one set of rows, from lo up to but not including hi.
// With thresholds 0, 300 and 700, a ticker of 450 gives 300 to 700, and 900 gives 700 to 1700 by
// the fixed last width. An empty table gives a default band.
CraftBand FindCraftBand(const CraftBands& bands, int32_t ticker)
{
    CraftBand band;
    if (bands.empty())
        return band;
    auto above = bands.upper_bound(ticker);
    if (above == bands.begin())
    {
        // Below every threshold: no rows, and the band of the lowest one.
        band.lo = above->first;
        const auto next = std::next(above);
        band.hi = next == bands.end() ? band.lo + kLastBandWidth : next->first;
        return band;
    }
    const auto at = std::prev(above);
    band.rows = &at->second;
    band.lo = at->first;
    band.hi = above == bands.end() ? band.lo + kLastBandWidth : above->first;
    return band;
}

// Walks the rows, taking each chance off the roll until the rest fits. With chances 30, 50 and 20,
// a roll of 45 leaves 15 after the first row and picks index 1; a roll of 100 runs past the end
// and gives -1.
int32_t PickCraftRow(const std::vector<CraftChance>& rows, int32_t roll)
{
    for (size_t index = 0; index < rows.size(); ++index)
    {
        if (roll < rows[index].chance)
            return static_cast<int32_t>(index);
        roll -= rows[index].chance;
    }
    return -1;
}

// The chance of an escort rises across the band: none in the first quarter, certain in the last,
// and growing evenly between. With w 400, d below 100 gives false and d from 300 gives true; at d
// 150 the test is 50 > 200 * v, so a v below 0.25 brings the escort.
bool IsEscortDue(int32_t d, int32_t w, double v)
{
    if (d < w / 4)
        return false;
    if (d >= w * 3 / 4)
        return true;
    return d - w / 4 > (w / 2) * v;
}

// Reads the mission file anew at each call, then draws the craft and, if due, its escort. The
// result is null without a game or without mission craft rows, and may also be null when the drawn
// row names an unknown type. The escort is null unless one is drawn.
AircraftType* ChooseMissionCraft(const str& missionFile, AircraftType*& escort)
{
    escort = nullptr;
    Game* game = GetCurrentGame();
    if (!game)
        return nullptr;
    SpreadsheetTable table;
    table.LoadWithMods(missionFile);
    CraftBands missionCraft;
    CraftBands escortCraft;
    for (int32_t row = 0; row < table.GetRowCount(); ++row)
    {
        const str key = table.GetString(row, "Key", str());
        const bool missionRow = key.Find(kMissionCraftPrefix) == 0;
        if (!missionRow && key.Find(kEscortCraftPrefix) != 0)
            continue;
        const str typeName = key.Substr(kCraftPrefixLength);
        AircraftType* type = game->FindAircraftType(typeName);
        if (!type)
            LogWrite(str::Format("%s names the craft \"%s\", which the aircraft table does not have.",
                                 missionFile.CStr(), typeName.CStr()));
        CraftBands& bands = missionRow ? missionCraft : escortCraft;
        // Rows with the same value share a band, in file order. An unknown type is kept as a null
        // entry, so its weight still counts in the draw.
        bands[table.GetInt(row, "Value", 0)].push_back(CraftChance{type, table.GetInt(row, "Chance", 0)});
    }
    if (missionCraft.empty())
        return nullptr;

    const int32_t ticker = static_cast<int32_t>(std::floor(game->alienDirector.alienTicker));
    const CraftBand band = FindCraftBand(missionCraft, ticker);
    // The first row of the lowest band stands in when the ticker is below every threshold, or when
    // the roll picks nothing. A band is only created together with a row, so front() has one to
    // return.
    AircraftType* chosen = missionCraft.begin()->second.front().type;
    if (band.rows)
        chosen = ChooseWeighted(*band.rows, chosen);

    const int32_t d = ticker - band.lo;
    const int32_t w = band.hi - band.lo;
    // The quarter tests of IsEscortDue are repeated here so that a random number is used up only
    // in the middle half of the band. Below the lowest threshold d is negative and no escort is
    // due.
    bool escortDue = d >= w / 4;
    if (escortDue && d < w * 3 / 4)
        escortDue = IsEscortDue(d, w, MissionRandom().NextUInt32() / kMissionDrawRange);
    if (escortDue && !escortCraft.empty())
    {
        // Whether an escort comes depends on the mission craft's band, but which one comes is
        // looked up in the escort rows' own thresholds. A ticker below all of those leaves the
        // escort null.
        if (const std::vector<CraftChance>* rows = RowsAtTicker(escortCraft, ticker))
            escort = ChooseWeighted(*rows, nullptr);
    }
    return chosen;
}

} // namespace AlienMission

} // namespace Skarvelans
