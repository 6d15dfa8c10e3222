#include "engine/foundation/EngineTime.h"
#include "engine/foundation/TColor.h"
#include "engine/foundation/TColor32.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "game/airtraffic/FlightControl.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/EarthViewLink.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/game/model/BundledCampaignFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace Skarvelans
{
namespace FlightRouteDrawTestFile
{
namespace
{

using KW50::TVec2;

// A map 1000 pixels wide drawn 10 pixels to the right of its points, with a mouse and a waypoint mode.
class RouteEarthView : public EarthViewLink
{
public:
    RouteEarthView() { RegisterEarthView(this); }
    ~RouteEarthView() override { RegisterEarthView(nullptr); }
    void RefreshCityMarkers() override {}
    int32_t FindRegionAtMapPoint(int32_t, int32_t) override { return -1; }
    int32_t GetMapWidth() override { return 1000; }
    void RemoveBaseMarker(Base&) override {}
    void RemoveMarkers(Airplane&) override {}
    TVec2 MapPointToScreen(const TVec2& point) override { return point + TVec2(10.0f, 0.0f); }
    TVec2 GetMouseMapPoint() override { return mouse; }
    bool IsPlacingWaypoints() override { return placingWaypoints; }

    TVec2 mouse{700.0f, 300.0f};
    bool placingWaypoints = false;
};

int32_t g_tick = 0;
int32_t Tick()
{
    return g_tick;
}

// One drawn leg, read from the copy in the middle (the map's own) of its three.
struct Leg
{
    TVec2 from, to;
    TVec2 highlight;
    uint32_t pathColour = 0, highlightColour = 0;
};

class FlightRouteDrawTest : public BundledCampaignTest
{
protected:
    void SetUp() override
    {
        BundledCampaignTest::SetUp();
        m_previousSource = KW50::SetMillisecondSource(&Tick);
        m_null = static_cast<KW50::TNullGraphicsDevice*>(KW50::TRenderer::GetDevice()->GetGraphicsDevice());
        // Draws wait in the renderer's cache until a frame ends; the cache must be made first.
        KW50::TRenderer::GetInstance()->SetOption("initcache", "1");
    }
    void TearDown() override
    {
        KW50::SetMillisecondSource(m_previousSource);
        flights.flights.clear();
        BundledCampaignTest::TearDown();
    }

    Airplane* Launch(const TVec2& at)
    {
        Airplane* craft = game.CreateAirplane("airplane.alien.fighter", nullptr, 0.0f, 1.0f);
        EXPECT_NE(craft, nullptr);
        flights.AddMissionFlight(at, craft, nullptr);
        return craft;
    }

    // Draws the route in a frame of its own and reads the legs back from the null device.
    std::vector<Leg> Draw(const Airplane* craft, bool selected, const Airplane* current)
    {
        KW50::TRenderer* renderer = KW50::TRenderer::GetInstance();
        m_null->ClearDraws();
        if (!renderer->BeginDraw())
            return {};
        if (renderer->Begin2d())
        {
            flights.DrawRoute(craft, selected, current);
            renderer->End2d();
        }
        renderer->EndDraw(false);
        std::vector<Leg> legs;
        for (const auto& draw : m_null->GetDraws())
        {
            if (draw.primitive != KW50::TGfxPrimitive::LineList)
                continue;
            EXPECT_EQ(draw.vertexCount, 18) << "three copies of three segments";
            const auto vertex = [&](int32_t i) {
                KW50::TVertexColoured v;
                std::memcpy(&v, draw.vertexBytes.data() + static_cast<size_t>(i) * draw.stride, sizeof v);
                return v;
            };
            const auto point = [&](int32_t i) { return TVec2(vertex(i).x, vertex(i).y); };
            // The copy to the left lies a map width to the left of the middle one.
            EXPECT_FLOAT_EQ(vertex(0).x, vertex(6).x - 1000.0f);
            legs.push_back(Leg{point(6), point(7), point(9), vertex(6).colour, vertex(9).colour});
        }
        return legs;
    }

    FlightControl& flights = game.flightControl;
    RouteEarthView view;
    KW50::TNullGraphicsDevice* m_null = nullptr;
    KW50::TMillisecondSource m_previousSource = nullptr;
};

TEST_F(FlightRouteDrawTest, EachLegOfARouteIsDrawnWithItsHighlightRunningAlong)
{
    Airplane* craft = Launch(TVec2(100.0f, 100.0f));
    flights.FlyTo(craft, TVec2(200.0f, 100.0f), 500.0f);
    flights.FlyTo(craft, TVec2(200.0f, 300.0f), 500.0f);

    // Two legs and two more: a period of four seconds; at 1.5 s the first leg's highlight is halfway.
    g_tick = 4000 * 7 + 1500;
    std::vector<Leg> legs = Draw(craft, false, nullptr);
    ASSERT_EQ(legs.size(), 2u);
    EXPECT_EQ(legs[0].from, TVec2(110.0f, 100.0f)) << "screen points come from the view's transform";
    EXPECT_EQ(legs[0].to, TVec2(210.0f, 100.0f));
    EXPECT_EQ(legs[1].from, TVec2(210.0f, 100.0f));
    EXPECT_EQ(legs[1].to, TVec2(210.0f, 300.0f));
    EXPECT_EQ(legs[0].highlight, TVec2(160.0f, 100.0f));
    EXPECT_EQ(legs[1].highlight, TVec2(210.0f, 100.0f)) << "the second leg's highlight waits at its start";
    const GameConfig& c = GetGameConfig();
    EXPECT_EQ(legs[0].pathColour,
              KW50::TColor32(KW50::TColor(c.flightPathColorR, c.flightPathColorG, c.flightPathColorB,
                                          c.flightPathColorA))
                  .value);
    EXPECT_EQ(legs[0].highlightColour,
              KW50::TColor32(KW50::TColor(c.flightPathAnimColorR, c.flightPathAnimColorG,
                                          c.flightPathAnimColorB, c.flightPathAnimColorA))
                  .value);

    // The selected current craft adds the leg to the mouse, from its position, or from the last waypoint
    // while waypoints are being placed.
    legs = Draw(craft, true, craft);
    ASSERT_EQ(legs.size(), 3u);
    EXPECT_EQ(legs[2].from, TVec2(110.0f, 100.0f));
    EXPECT_EQ(legs[2].to, TVec2(710.0f, 300.0f));
    view.placingWaypoints = true;
    legs = Draw(craft, true, craft);
    ASSERT_EQ(legs.size(), 3u);
    EXPECT_EQ(legs[2].from, TVec2(210.0f, 300.0f));
}

TEST_F(FlightRouteDrawTest, WhatIsDrawnDependsOnTheOrderAndTheSelection)
{
    Airplane* pursuer = Launch(TVec2(950.0f, 100.0f));
    Airplane* target = Launch(TVec2(30.0f, 100.0f));
    Airplane* holding = Launch(TVec2(500.0f, 500.0f));
    Airplane* grounded = game.CreateAirplane("airplane.alien.fighter", nullptr, 0.0f, 1.0f);
    ASSERT_NE(grounded, nullptr);
    g_tick = 0;

    flights.Intercept(pursuer, target);
    std::vector<Leg> legs = Draw(pursuer, false, nullptr);
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_EQ(legs[0].to, TVec2(1040.0f, 100.0f)) << "the nearest copy of the target, across the map's edge";

    EXPECT_TRUE(Draw(holding, false, nullptr).empty()) << "a holding flight shows no route";
    EXPECT_TRUE(Draw(holding, true, pursuer).empty()) << "unless it is the selected current craft";
    EXPECT_EQ(Draw(holding, true, holding).size(), 1u);
    flights.Patrol(holding, TVec2(400.0f, 400.0f));
    EXPECT_TRUE(Draw(holding, false, nullptr).empty());

    // A craft still at its base previews the leg from its home base, and only when selected and current.
    EXPECT_TRUE(Draw(grounded, true, grounded).empty()) << "no home base";
    auto* base = new Base(KW50::TPoint(300, 250), "North", "Europe");
    game.corporation.bases.push_back(base);
    grounded->homeBase = "North";
    EXPECT_TRUE(Draw(grounded, false, grounded).empty());
    legs = Draw(grounded, true, grounded);
    ASSERT_EQ(legs.size(), 1u);
    EXPECT_EQ(legs[0].from, TVec2(static_cast<float>(base->position.x) + 10.0f, static_cast<float>(base->position.y)));
    EXPECT_EQ(legs[0].to, TVec2(710.0f, 300.0f));
}

} // namespace
} // namespace FlightRouteDrawTestFile
} // namespace Skarvelans
