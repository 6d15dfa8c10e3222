/*
 * Turns an aircraft's flight into coloured line segments on the Earth view, computed afresh on
 * each call from the engine clock. DrawRoute chooses the legs, from the leader to the target or
 * through the waypoints, and makes one phase for the whole route, counted in legs. DrawRouteLeg
 * gets that phase less the leg's index, so one highlight seems to run from leg to leg. Each leg
 * must start and end on neighbouring map copies before it is drawn, because DrawRouteLeg only
 * shifts both ends together.
 */
#include "game/airtraffic/FlightControl.h"

#include "engine/foundation/EngineTime.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TColor32.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTexture.h"
#include "engine/render/TVertexSet.h"
#include "engine/scene/T2dEffect.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/EarthViewLink.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Milliseconds a highlight takes per leg; it starts one second before its leg.
constexpr uint32_t kLegMilliseconds = 1000;
// One leg plus kExtraLegs, in milliseconds: the phase runs from -1 to just under 2.
constexpr uint32_t kPreviewPeriod = 3000;
constexpr float kLeadIn = 1.0f;
// Half the length of the highlight, as a fraction of the leg.
constexpr float kHighlightHalf = 0.1f;
// A route's period: a second per leg and two more, and one more for the selected route's preview leg.
constexpr uint32_t kExtraLegs = 2;
// Each copy draws the whole leg and the highlight's two halves: three line segments.
constexpr int32_t kCopyVertices = 6;
constexpr int32_t kCopies = 3;

// The phase of a highlight with the period at the tick; the tick is read unsigned, so that a clock that
// wrapped into negative values still gives a phase within the period.
float Phase(uint32_t tick, uint32_t periodMilliseconds)
{
    // The remainder is taken in integers, before a large tick could lose precision as a float.
    // Tick 4500 with period 3000 leaves 1500, so the phase is 0.5, the middle of the first leg.
    // The period must not be 0.
    return static_cast<float>(tick % periodMilliseconds) / static_cast<float>(kLegMilliseconds) - kLeadIn;
}

uint32_t RouteTick()
{
    return static_cast<uint32_t>(GetEngineMilliseconds());
}

TVertexColoured Vertex(const TVec2& point, uint32_t colour)
{
    return TVertexColoured{point.x, point.y, 0.0f, colour, 0.0f, 0.0f};
}

} // namespace

void FlightControl::DrawRouteLeg(const TVec2& from, const TVec2& to, float phase) const
{
    EarthViewLink* view = GetEarthView();
    TRenderer* renderer = TRenderer::GetInstance();
    if (!view || !renderer)
        return;
    const GameConfig& config = GetCurrentConfig();
    const uint32_t path = TColor32(TColor(config.flightPathColorR, config.flightPathColorG,
                                          config.flightPathColorB, config.flightPathColorA))
                              .value;
    const uint32_t highlight = TColor32(TColor(config.flightPathAnimColorR, config.flightPathAnimColorG,
                                               config.flightPathAnimColorB, config.flightPathAnimColorA))
                                   .value;
    // Callers may pass any phase: outside the leg all three points fall on one end and the
    // highlight has no length. At 1.05 start is 0.95 while centre and end are 1, so only the tail
    // still shows.
    const float centre = std::clamp(phase, 0.0f, 1.0f);
    const float start = std::clamp(phase - kHighlightHalf, 0.0f, 1.0f);
    const float end = std::clamp(phase + kHighlightHalf, 0.0f, 1.0f);
    const float width = static_cast<float>(GetEarthMapWidth());
    TVertexColoured vertices[kCopies * kCopyVertices];
    for (int32_t copy = 0; copy < kCopies; ++copy)
    {
        // Copies 0, 1 and 2 lie one map width left, in place and one width right.
        const TVec2 shift(static_cast<float>(copy - 1) * width, 0.0f);
        const TVec2 a = from + shift;
        const TVec2 b = to + shift;
        const auto at = [&](float fraction) { return view->MapPointToScreen(a + (b - a) * fraction); };
        TVertexColoured* out = vertices + copy * kCopyVertices;
        out[0] = Vertex(at(0.0f), path);
        out[1] = Vertex(at(1.0f), path);
        out[2] = Vertex(at(start), path);
        // A line list shares no vertices, so the centre is written twice; the colour fades in up
        // to it and out after it.
        out[3] = Vertex(at(centre), highlight);
        out[4] = Vertex(at(centre), highlight);
        out[5] = Vertex(at(end), path);
    }
    renderer->GetDefault2dEffect()->SetTexture(routeTexture);
    renderer->DrawVertices(kPrimitiveLineList, TVertexSet(vertices, kCopies * kCopyVertices));
}

void FlightControl::DrawRoute(const Airplane* airplane, bool selected, const Airplane* current) const
{
    EarthViewLink* view = GetEarthView();
    if (!airplane || !view)
        return;
    const bool preview = selected && airplane == current;
    const uint32_t tick = RouteTick();
    const Flight* flight = FlightOf(airplane);
    if (!flight)
    {
        Game* game = GetCurrentGame();
        const Base* base = preview && game ? game->corporation.FindBase(airplane->homeBase) : nullptr;
        if (base)
            DrawRouteLeg(TVec2(static_cast<float>(base->position.x), static_cast<float>(base->position.y)),
                         view->GetMouseMapPoint(), Phase(tick, kPreviewPeriod));
        return;
    }
    if (!preview &&
        (flight->order == kOrderHold || flight->order == kOrderPatrol || flight->order == kOrderOrbit))
        return;
    const uint32_t legs = flight->target ? 1u : static_cast<uint32_t>(flight->route.size());
    // Three waypoints with the preview give 3 + 2 + 1 = 6 seconds, the phase running from -1 to 5;
    // the leg to the mouse has its turn from 3 to 4.
    const uint32_t period = legs + kExtraLegs + (preview && !flight->target ? 1u : 0u);
    const float phase = Phase(tick, period * kLegMilliseconds);
    const TVec2 leader = flight->leader->position;
    TVec2 nearest;
    if (flight->target)
    {
        MapWrapDistance(nearest, flight->target->position, leader);
        DrawRouteLeg(leader, nearest, phase);
    }
    else
    {
        TVec2 from = leader;
        for (size_t leg = 0; leg < flight->route.size(); ++leg)
        {
            // On a map 8184 wide, a leg from x 8100 to 100 is drawn to 8284, across the edge.
            MapWrapDistance(nearest, flight->route[leg].point, from);
            DrawRouteLeg(from, nearest, phase - static_cast<float>(leg));
            // Continues from the stored point, not the shifted copy; the three copies of each leg
            // still make the lines meet on screen.
            from = flight->route[leg].point;
        }
    }
    if (!preview)
        return;
    // While waypoints are being placed, the preview starts at the end of the route, otherwise at
    // the leader.
    const TVec2 from =
        view->IsPlacingWaypoints() && !flight->route.empty() ? flight->route.back().point : leader;
    DrawRouteLeg(from, view->GetMouseMapPoint(), phase - static_cast<float>(flight->route.size()));
}

} // namespace Skarvelans
