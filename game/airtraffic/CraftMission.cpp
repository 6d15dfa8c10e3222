/*
 * Launches a mission's alien craft, flies them and takes them out of play again. Launch picks the
 * craft types and fills ufos, lead first; StartFlights then hands that list to the game's
 * FlightControl, so it has to come second. The removal callbacks keep the list current, and its
 * front is compared with leadId to tell whether the lead is still there. Free functions beside the
 * class draw random map points and percent rolls, read regions and paint the debug mark. Effects
 * on the world run through one shared table of function pointers.
 */
#include "game/airtraffic/CraftMission.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TScoped2d.h"
#include "engine/render/TTextGraphic.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/EarthView.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/EarthViewLink.h"
#include "game/shell/GroundCombatHandOver.h"
#include "game/shell/NewsEvents.h"
#include "game/shell/NotifyFlightEvents.h"

#include <algorithm>
#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr int32_t kRollLow = 0;
constexpr int32_t kRollHigh = 100;

// Map pixels per km: the map's 8184 pixels are the Earth's 40075 km.
constexpr float kPixelsPerKm = 8184.0f / 40075.0f;
constexpr float kPi = 3.1415927f;
// A landing point's reach grows by 50 km a draw.
constexpr float kWideningPixels = 10.210855f;
constexpr float kHalf = 0.5f;

constexpr int32_t kEscortCount = 2;

// The debug square's half size, the text's offset left of and above the lead, and the first screen pixel
// that is marked.
constexpr int32_t kSquareHalf = 2;
constexpr int32_t kTextLeft = 205;
constexpr int32_t kTextUp = 5;
constexpr int32_t kFirstMarkedPixel = 1;

// Falls back to the key itself when there is no platform or string table, so debug text can still
// be built.
str Localized(const str& key)
{
    TPlatform* platform = TPlatform::Get();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    return table ? table->GetString(key) : key;
}

} // namespace

MissionOutcomes ShellOutcomes()
{
    return MissionOutcomes{&NewsAbduction,         &NewsAirliner,       &NewsCivilianAttackMinor,
                           &NewsCivilianAttackMajor, &NewsMilitaryAttackMajor, &AerialTerrorSucceeded,
                           &NotifyAerialTerror,    &BeginGroundCombat};
}

MissionOutcomes& Outcomes()
{
    // Filled at the first call and handed out by reference, so assigning to it changes what later
    // callers run.
    static MissionOutcomes outcomes = ShellOutcomes();
    return outcomes;
}

float DrawUnit()
{
    return MissionRandom().NextFloat();
}

bool RollSucceeds(int32_t chance)
{
    // The comparison is strict: a chance of 0 cannot succeed, and a chance of 100 still fails on a
    // roll of 100.
    return MissionRandom().RandRange(kRollLow, kRollHigh) < chance;
}

int32_t RegionAt(const TVec2& point)
{
    if (!GetEarthView())
        return -1;
    // Floored before the cast because a cast alone rounds towards zero: x = -0.5 must give column
    // -1, not 0.
    return FindRegionAtMapPoint(static_cast<int32_t>(std::floor(point.x)),
                                static_cast<int32_t>(std::floor(point.y)));
}

bool IsOverLostRegion(const TVec2& point)
{
    const Game* game = GetCurrentGame();
    const int32_t region = RegionAt(point);
    // This test has to come before the lookup: RegionAt gives -1 for no region, which would index
    // in front of continents.
    if (!game || region < 0 || region >= kRegionCount)
        return false;
    return game->continents[region].relation <= 0.0f;
}

// Draws an angle and a distance around the centre until the row is on the map and, with widen, the
// point lies in a region. A topSpeed of 2000 gives distances from about 204 to 613 pixels before
// any widening.
TVec2 PickLandPoint(const TVec2& centre, const Airplane& lead, bool widen)
{
    EarthViewLink* view = GetEarthView();
    if (!view)
        return TVec2();
    const float width = static_cast<float>(view->GetMapWidth());
    const float height = static_cast<float>(GetMapHeight());
    const float speed = lead.topSpeed;
    float extra = 0.0f;
    TVec2 point;
    for (int32_t draws = 1;; ++draws)
    {
        const float angle = DrawUnit() * kPi * 2.0f;
        // The first term is a fixed minimum and only the second is random, so extra pushes the
        // outer edge of the ring outwards while the inner edge stays.
        const float distance = (speed * kHalf) * kPixelsPerKm + (speed * kPixelsPerKm + extra) * DrawUnit();
        float x = std::floor(centre.x + std::sin(angle) * distance);
        const float y = std::floor(centre.y + std::cos(angle) * distance);
        // Takes effect from the next draw on, and draws that missed the map widen the reach too.
        if (widen)
            extra += kWideningPixels;
        // Only columns wrap; a row beyond the top or bottom is rejected and drawn again.
        const bool onMap = y >= 0.0f && y < height;
        if (onMap)
        {
            // A loop because the reach can exceed one map width: after 999 widenings it has grown
            // by about 10200 pixels, against 8184 columns.
            while (x < 0.0f)
                x += width;
            while (x >= width)
                x -= width;
            point = TVec2(x, y);
            if (!widen || view->FindRegionAtMapPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)) != -1)
                return point;
        }
        // The limit also ends a search without widen in which each row drawn was off the map.
        if (draws >= kMaxPointDraws)
        {
            // A map whose masks give no region (or a reach far beyond the map) would never end the search.
            LogWrite(str::Format("AlienMission: no map point in a region after %d draws; the last one is taken.",
                                 kMaxPointDraws));
            // A draw off the map has not set the point, so it is built here, with x wrapped in one
            // step: x = -300 on 8184 columns gives -300 + 8184 = 7884. The row moves to the
            // nearest edge.
            if (!onMap)
                point = TVec2(std::clamp(x - width * std::floor(x / width), 0.0f, width - 1.0f),
                              std::clamp(y, 0.0f, height - 1.0f));
            return point;
        }
    }
}

TVec2 PickRoamPoint(const TVec2& centre, const Airplane& lead)
{
    return PickLandPoint(centre, lead, false);
}

CraftMission::~CraftMission()
{
    Game* game = GetCurrentGame();
    // Taken out first: each removal tells the missions, this one among them.
    std::vector<Airplane*> craft = std::move(ufos);
    // A moved-from vector need not be empty; clearing it leaves nothing for the OnUFORemoved calls
    // that come back during the loop.
    ufos.clear();
    for (auto it = craft.rbegin(); it != craft.rend(); ++it)
        UFOEscaped(*it, false, false, false);
    if (game)
        game->flightControl.ForgetListener(this);
}

void CraftMission::OnReachedHome(Airplane* craft)
{
    UFOEscaped(craft, false, false, false);
    // The call above may already have led to OnUFORemoved; the search then finds nothing and the
    // list stays as it is.
    ufos.erase(std::remove(ufos.begin(), ufos.end(), craft), ufos.end());
}

void CraftMission::OnUFORemoved(Airplane* ufo)
{
    // std::remove keeps the order of the rest, so the lead stays in front while it is listed. Once
    // it goes, an escort moves up and CheckLead notices by the id.
    ufos.erase(std::remove(ufos.begin(), ufos.end(), ufo), ufos.end());
}

void CraftMission::OnUFODrivenOff(Airplane*)
{
    drivenOff = true;
}

bool CraftMission::OwnsUFO(const Airplane* ufo) const
{
    return std::find(ufos.begin(), ufos.end(), ufo) != ufos.end();
}

void CraftMission::Launch(const char* missionFile, bool escorts)
{
    Game* game = GetCurrentGame();
    // Starts as null, so escorts are made only if the choice below sets a type.
    AircraftType* escortType = nullptr;
    AircraftType* type = ChooseMissionCraft(str(missionFile), escortType);
    if (!game || !type)
    {
        LogWrite(str::Format("AlienMission: %s gives no craft; the %s mission has none.", missionFile,
                             GetKindName()));
        return;
    }
    const str missionName = GetUFOMissionName();
    // A craft that cannot be made is left out of the list, so ufos holds no null pointers and may
    // end up with fewer escorts than planned.
    const auto make = [&](AircraftType* of, bool escort) {
        Airplane* ufo = game->alienDirector.CreateUFOFlight(of->GetName(), missionName);
        if (!ufo)
            return;
        ufo->missionName = missionName;
        ufo->escort = escort;
        ufos.push_back(ufo);
    };
    make(type, false);
    // Without a lead no escorts are made, since the first of them would be taken for the lead.
    if (ufos.empty())
        return;
    leadId = ufos.front()->id;
    if (escorts && escortType)
        for (int32_t index = 0; index < kEscortCount; ++index)
            make(escortType, true);
}

void CraftMission::StartFlights(const TVec2& home, const TVec2& first)
{
    Game* game = GetCurrentGame();
    if (!game || ufos.empty())
        return;
    FlightControl& flights = game->flightControl;
    // Has to come first: FlyTo and JoinSquadron look the flight up by its lead and do nothing if
    // there is none.
    flights.AddMissionFlight(home, Lead(), this);
    // kCruiseAltitude is -1, which FlyTo replaces with its own cruising height of 16000 metres.
    flights.FlyTo(Lead(), first, kCruiseAltitude);
    for (size_t index = 1; index < ufos.size(); ++index)
        flights.JoinSquadron(Lead(), ufos[index]);
}

void CraftMission::StartInRegion()
{
    Game* game = GetCurrentGame();
    if (!game || ufos.empty())
        return;
    // The point is both where the flight appears and the home that ReturnHome later leads back to.
    const TVec2 home = game->alienDirector.PickRegionPoint();
    StartFlights(home, PickRoamPoint(home, *Lead()));
}

int32_t CraftMission::CheckLead() const
{
    constexpr int32_t kLeadLost = 2;
    // The empty test must stand first, because front() may not be called on an empty list.
    return ufos.empty() || ufos.front()->id != leadId ? kLeadLost : 0;
}

void CraftMission::FeedTicker(float minutes, float ticksPerMinute)
{
    if (Game* game = GetCurrentGame())
        game->alienDirector.AddTicker(minutes * ticksPerMinute);
}

void CraftMission::SaveHead(SaveFile& file) const
{
    Mission::Save(file);
    file.WriteInt32(listenerId);
    file.WriteBool(drivenOff);
}

void CraftMission::SaveTail(SaveFile& file) const
{
    file.WriteInt32(leadId);
    SaveCraftIds(file);
}

bool CraftMission::LoadHead(SaveFile& file, int32_t& listener)
{
    // Reading starts at the listener id, so what Mission::Save wrote must be consumed before this
    // call. The id is only passed out; LoadTail adopts it.
    return file.ReadInt32(listener) && file.ReadBool(drivenOff);
}

bool CraftMission::LoadTail(SaveFile& file, int32_t listener)
{
    AdoptListenerId(listener);
    return file.ReadInt32(leadId) && LoadCraftIds(file);
}

str CraftMission::ApproachLine(float timeLeft)
{
    return str::Format("Apporaching.\n%f minutes left", timeLeft);
}

str CraftMission::BuildDebugText(const char* header, const str& stateLine) const
{
    if (ufos.empty())
        return str();
    str text = str(header) + Localized(ufos.front()->GetTypeName()) + "(" + GetUFOMissionName() + ")";
    // One escort's type is enough, as Launch makes both from the same type.
    if (ufos.size() >= 2)
        text += str(" + ") + Localized(ufos[1]->GetTypeName());
    return text + "\n" + stateLine;
}

void DrawMissionMark(EarthView* view, Mission& mission, const TVec2& position, const str& text)
{
    TRenderer* renderer = TRenderer::GetInstance();
    if (!view || !renderer)
        return;
    const TPoint at = view->MapToScreen(static_cast<int32_t>(position.x), static_cast<int32_t>(position.y));
    TScoped2d scope;
    // Only the square is held back at the left and top edges of the screen; the text is drawn
    // regardless.
    if (at.x > kFirstMarkedPixel && at.y > kFirstMarkedPixel)
        renderer->FillRect(TRect(at.x - kSquareHalf, at.y - kSquareHalf, at.x + kSquareHalf, at.y + kSquareHalf),
                           TColor(1.0f, 0.0f, 0.0f, 1.0f));
    TTextGraphic& graphic = mission.GetDebugText();
    graphic.SetText(text);
    graphic.Draw(TVec2(static_cast<float>(at.x - kTextLeft), static_cast<float>(at.y - kTextUp)), -1, 1.0f, 1.0f,
              nullptr);
}

void CraftMission::DrawDebugInfo(EarthView* view, int32_t)
{
    // Lead() reads the front of the list, so it may be called only while there are craft.
    if (!ufos.empty())
        DrawMissionMark(view, *this, Lead()->position, GetDebugLine());
}

} // namespace AlienMission

} // namespace Skarvelans
