/*
 * Lands a craft at a chosen point and leaves a new alien base behind. The constructor makes the
 * craft, searches for the site and draws the circling time; Start enters the flights near that
 * site, Update hands the running flight to StepFlight, and OnGroundStayOver founds the base and
 * sends the craft off. One timer serves circling, building and leaving in turn, so its meaning
 * follows from the state. A failed site search is kept as kNoSite, which stops Start from flying
 * and makes Update end the mission.
 */
#include "game/airtraffic/ConstructionMission.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TScoped2d.h"
#include "engine/render/TTextGraphic.h"
#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/MissionPoints.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Airplane.h"
#include "game/model/CityLookup.h"
#include "game/model/EarthViewLink.h"
#include "platform/CRuntimeRand.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kConstructionKind[] = "Construction";
constexpr char kConstructionFile[] = "assets/AM_Construction.xml";
constexpr char kConstructionHeader[] = "Construction mission:\n";
constexpr char kConstructionSiteLabel[] = "New Base Location";

// Circling before the landing: 4 to 12 hours.
constexpr float kConstructionCircleLeast = 240.0f;
constexpr float kConstructionCircleSpread = 8.0f * 60.0f;
// Region numbers 0 to 9 are drawn; the search throws back those at or above kRegionCount.
constexpr double kConstructionSiteRegions = 10.0;
constexpr float kConstructionHalf = 0.5f;
constexpr float kConstructionMinutesPerDay = 24.0f * 60.0f;
constexpr int32_t kConstructionSiteHalf = 2;
constexpr int32_t kConstructionSiteLabelLeft = 5;

} // namespace

// Returns whether the mission can go ahead, with the point in site. Region draws and point draws
// share one budget, kMaxSiteDraws, so the search ends even when no region qualifies. A point away
// from cities wins at once; failing that, the last point found near a city serves. With neither,
// the result is false and site stays (0, 0).
bool FindConstructionSite(TVec2& site)
{
    EarthViewLink* view = GetEarthView();
    Game* game = GetCurrentGame();
    site = TVec2();
    if (!view || !game)
        return true;
    const int32_t width = std::max(view->GetMapWidth(), 1);
    const int32_t height = std::max(GetMapHeight(), 1);
    int32_t baseRedraws = 0;
    bool nearCity = false;
    for (int32_t draws = 0; draws < kMaxSiteDraws;)
    {
        const int32_t region =
            static_cast<int32_t>(std::floor(MissionRandom().NextDouble() * kConstructionSiteRegions));
        ++draws;
        // Regions that already hold an alien base are passed over, but only kMaxBaseRegionRedraws
        // times in all. After that such a region is accepted, so a world full of alien bases does
        // not block the search.
        if (baseRedraws < kMaxBaseRegionRedraws && game->alienCorporations.HasAlienBaseInRegion(region))
        {
            ++baseRedraws;
            continue;
        }
        // The bound is tested first, as region is an index into continents. A region whose
        // relation is 0 or below gets no base.
        if (region >= kRegionCount || game->continents[region].relation <= 0.0f)
            continue;
        // A point of the region, drawn as the map's own search for one does; every draw counts.
        TVec2 point;
        bool inRegion = false;
        for (int32_t pointDraws = 0; !inRegion && pointDraws < kMaxRegionPointDraws && draws < kMaxSiteDraws;
             ++pointDraws)
        {
            const int32_t x = PlatformRand() % width;
            const int32_t y = PlatformRand() % height;
            ++draws;
            inRegion = view->FindRegionAtMapPoint(x, y) == region;
            point = TVec2(static_cast<float>(x), static_cast<float>(y));
        }
        // A region whose mask holds no point (or hardly any) gives way to another draw.
        if (!inRegion)
            continue;
        if (!FindCityAt(game->cities, point))
        {
            site = point;
            return true;
        }
        site = point;
        nearCity = true;
    }
    LogWrite(str::Format("Construction mission: no site away from cities after %d draws; %s", kMaxSiteDraws,
                         nearCity ? "the last one near a city is taken." : "the mission is given up."));
    return nearCity;
}

Construction::Construction()
{
    Launch(kConstructionFile, true);
    if (!FindConstructionSite(site))
        state = kNoSite;
    timer = kConstructionCircleLeast + DrawUnit() * kConstructionCircleSpread;
}

const char* Construction::GetKindName() const
{
    return kConstructionKind;
}

str Construction::GetUFOMissionName() const
{
    return str(kConstructionKind);
}

void Construction::Start()
{
    if (ufos.empty() || state == kNoSite)
        return;
    // The roam distance in map pixels scaled once more: the craft enters the map close to the site.
    const float speedPixels = Lead()->topSpeed * kMapPixelsPerKm;
    const float radius = (speedPixels * kConstructionHalf + speedPixels * DrawUnit()) * kMapPixelsPerKm;
    const TVec2 home = PointNear(site, radius);
    StartFlights(home, PickRoamPoint(home, *Lead()));
}

void Construction::OnGroundStayOver()
{
    Game* game = GetCurrentGame();
    // The base is founded where the lead stands, not at the stored site, with the position rounded
    // down to whole map pixels: 812.7 becomes 812. Without a game no base is added, yet the craft
    // still leaves.
    if (game)
        game->alienCorporations.AddAlienBase(
            TVec2(std::floor(Lead()->position.x), std::floor(Lead()->position.y)));
    state = kLeaving;
    timer = DrawLeavingTime();
    BaseFlightTakeOff(*Lead());
}

int32_t Construction::Update(float minutes)
{
    // Tested before CheckLead, so a mission without a site ends with 2 whatever has become of its
    // craft.
    if (state == kNoSite)
        return 2;
    if (const int32_t lost = CheckLead())
        return lost;
    return StepFlight(minutes);
}

float Construction::GetDuration() const
{
    const Game* game = GetCurrentGame();
    if (!game)
        return 0.0f;
    const GameConfig& config = game->GetConfig();
    const float ticker = game->alienDirector.alienTicker;
    int32_t days = config.constructionMissionDelay4;
    // The limits are tried from the first to the third and must fall in that order, or a later
    // branch could not be reached. Each is exclusive: with limits 3000, 2000 and 1000, a ticker of
    // exactly 2000 takes constructionMissionDelay3.
    if (ticker > static_cast<float>(config.constructionMissionTickerLimit1))
        days = config.constructionMissionDelay1;
    else if (ticker > static_cast<float>(config.constructionMissionTickerLimit2))
        days = config.constructionMissionDelay2;
    else if (ticker > static_cast<float>(config.constructionMissionTickerLimit3))
        days = config.constructionMissionDelay3;
    return static_cast<float>(days) * kConstructionMinutesPerDay;
}

str Construction::GetDebugLine() const
{
    str stateLine = "Apporaching.\n";
    if (state == kOnGround)
        stateLine = str::Format("Building.\n%f minutes left", timer);
    else if (state == kLeaving)
        stateLine = str::Format("Flying away.\n%f minutes left", timer);
    return BuildDebugText(kConstructionHeader, stateLine);
}

void Construction::DrawDebugInfo(EarthView* view, int32_t line)
{
    CraftMission::DrawDebugInfo(view, line);
    TRenderer* renderer = TRenderer::GetInstance();
    if (!view || !renderer || (state != kApproaching && state != kLanding))
        return;
    const TPoint at = view->MapToScreen(static_cast<int32_t>(site.x), static_cast<int32_t>(site.y));
    TScoped2d scope;
    renderer->FillRect(TRect(at.x - kConstructionSiteHalf, at.y - kConstructionSiteHalf,
                             at.x + kConstructionSiteHalf, at.y + kConstructionSiteHalf),
                       TColor(1.0f, 0.0f, 0.0f, 1.0f));
    TTextGraphic& graphic = GetDebugText();
    // The text object belongs to the mission and is reused, so its text is set anew before each
    // draw.
    graphic.SetText(str(kConstructionSiteLabel));
    graphic.Draw(TVec2(static_cast<float>(at.x + kConstructionSiteLabelLeft), static_cast<float>(at.y)), -1,
                 1.0f, 1.0f, nullptr);
}

void Construction::Save(SaveFile& file) const
{
    SaveHead(file);
    file.WriteInt32(state);
    file.WriteFloat(timer);
    SaveTail(file);
    // The site follows the tail, unlike the kind's other fields, and Load reads it there too.
    file.WriteFloat(site.x);
    file.WriteFloat(site.y);
}

bool Construction::Load(SaveFile& file)
{
    int32_t listener = 0;
    // The chain stops at the first failed read and leaves the later fields as they were. The state
    // comes back as saved, so a mission saved as kNoSite still ends at its next update.
    return LoadHead(file, listener) && file.ReadInt32(state) && file.ReadFloat(timer) &&
           LoadTail(file, listener) && file.ReadFloat(site.x) && file.ReadFloat(site.y);
}

} // namespace AlienMission

} // namespace Skarvelans
