/*
 * Checks what the Earth view draws without comparing pixels. The reading helpers have the window
 * manager draw a whole frame on the null graphics device, then pick shapes out of the recorded
 * draws by primitive, vertex count and size. Tests set up the shared GameShell state (bases,
 * clock, missions, flights), draw, and compare the radii, centres or quads found with MapToScreen
 * and the zoom. That state outlives a test: the base fixture restores the config and clock and
 * deletes the corporation's bases, while alien bases, missions and flights are removed here.
 */
#include "engine/render/RendererImpl.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TButton.h"
#include "engine/foundation/TColor32.h"
#include "game/airtraffic/FlightControl.h"
#include "game/airtraffic/ScoutMission.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "platform/NullGraphicsDevice.h"
#include "tests/game/airtraffic/RecordingMission.h"
#include "tests/game/geoscape/EarthViewFixture.h"
#include "tests/game/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace Skarvelans
{
namespace EarthViewDrawTestFile
{
namespace
{

using namespace KW50;

// The view drawn on the null device, read back from the device's draw records: the lightmap of 16 x 8
// pixels, a region outline pair of 8 x 4 over land everywhere, and the white texture of the radar; the view
// is zoomed in a little from the smallest zoom.
class EarthViewDrawTest : public EarthViewTest
{
protected:
    void AddMapPictures() override
    {
        AddPicture("earth/lightmap0.png", 16, 8, [](int32_t, int32_t) { return 0xc0000000u; });
        const auto opaque = [](int32_t, int32_t) { return 0xffffffffu; };
        AddPicture("earth/continentmasks/landmask_quarter.png", 8, 4, opaque);
        AddPicture("earth/continentmasks/na_edges_quarter.png", 8, 4, opaque);
        AddPicture("earth/continentmasks/na_edges_quarter_mz.png", 8, 4, opaque);
        AddPicture("uitextures/white.png", 4, 4, opaque);
    }
    void SetUp() override
    {
        // The base SetUp calls AddMapPictures through the virtual function and then makes the
        // view, so the pictures are registered before the view looks for them. After this call
        // m_view exists and shows the measured map.
        EarthViewTest::SetUp();
        for (const char* name : {"uitextures/white", "earth/lightmap0", "earth/continentmasks/na_edges_quarter",
                                 "earth/continentmasks/na_edges_quarter_mz"})
            LoadedPicture(name);
        // The cast is unchecked and relies on the engine having been started on the null device.
        // It must follow the base SetUp, which starts the renderer.
        m_null = static_cast<TNullGraphicsDevice*>(TRenderer::GetDevice()->GetGraphicsDevice());
        // Zoomed in a little, so that the map's width on screen differs from the view's.
        m_view->Zoom(1.5f);
    }

    // This button goes into the page, beside the view, while the AIDEBUG buttons in the tests
    // below are added to the view itself.
    TButton* AddRadarButton(bool on) { return AddToggle(m_page, "showRadarRanges", on); }
    static TButton* AddToggle(TWindow* parent, const char* name, bool on)
    {
        auto* button = new TButton;
        button->SetName(name);
        button->SetType(TButton::kToggle);
        parent->AddChild(button, true);
        button->SetToggleState(on);
        return button;
    }

    struct Quad
    {
        // Bounds in screen pixels, with y growing downwards, so top is the smaller y.
        float left, right, top, bottom;
        uint8_t alpha;
        TGraphicsTexture* texture;
    };
    // Copies the vertex out of the raw bytes with memcpy, since a byte buffer promises neither
    // type nor alignment. Nothing is range checked: i must be below the draw's vertexCount, and
    // the stride must be at least the size of TVertexColoured.
    static TVertexColoured VertexOf(const TNullGraphicsDevice::TDraw& draw, int32_t i)
    {
        TVertexColoured v;
        std::memcpy(&v, draw.vertexBytes.data() + static_cast<size_t>(i) * draw.stride, sizeof v);
        return v;
    }
    // Draws everything and answers the draws made.
    const std::vector<TNullGraphicsDevice::TDraw>& DrawFrame()
    {
        // Clearing first leaves the records of this one frame. The reference returned is the
        // device's own list, so the next DrawFrame, or a helper that calls it, replaces what an
        // earlier caller still holds.
        m_null->ClearDraws();
        m_manager->Draw();
        return m_null->GetDraws();
    }
    // The radii of the radar rings drawn (each a strip of inner and outer vertices).
    std::vector<float> RingRadii()
    {
        std::vector<float> radii;
        // Inner and outer vertices alternate, so the even indices 0 and 360 lie on the same edge,
        // 180 steps apart and opposite each other. Their distance in y is the diameter: a ring
        // from y 140 at vertex 0 to y 60 at vertex 360 gives (140 - 60) / 2 = 40.
        for (const auto& draw : DrawFrame())
            if (draw.primitive == TGfxPrimitive::TriangleStrip && draw.vertexCount == EarthView::kRadarRingVertexCount)
                radii.push_back((VertexOf(draw, 0).y - VertexOf(draw, 360).y) / 2.0f);
        return radii;
    }
    // The centres of the 4 x 4 rectangles the frame fills.
    std::vector<TPoint> SmallSquareCentres()
    {
        constexpr int32_t kFillCorners = 4;
        std::vector<TPoint> centres;
        for (const auto& draw : DrawFrame())
        {
            if (draw.primitive != TGfxPrimitive::TriangleFan || draw.vertexCount != kFillCorners)
                continue;
            // The bounds start inside out, so that the first vertex replaces all four of them.
            float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
            for (int32_t i = 0; i < kFillCorners; ++i)
            {
                const TVertexColoured v = VertexOf(draw, i);
                left = std::min(left, v.x);
                right = std::max(right, v.x);
                top = std::min(top, v.y);
                bottom = std::max(bottom, v.y);
            }
            // The size is compared exactly, so a fill 5 pixels wide is passed over. The centre is
            // the top left corner plus 2: a square from x 98 to 102 gives 100, which can be
            // compared with a point from MapToScreen.
            if (right - left == 4.0f && bottom - top == 4.0f)
                centres.emplace_back(static_cast<int32_t>(left) + 2, static_cast<int32_t>(top) + 2);
        }
        return centres;
    }
    // The sprite quads of the frame whose width is the map's width on screen, as the lightmaps and the
    // region pictures are drawn.
    std::vector<Quad> MapWideQuads()
    {
        // The zoom is read anew on each call, so the helper still finds the right quads after a
        // test has zoomed or resized the view.
        const float mapWidth = kMapWidth * m_view->GetZoom();
        std::vector<Quad> quads;
        for (const auto& draw : DrawFrame())
        {
            // The stride is checked because VertexOf reads a whole TVertexColoured from each
            // position; draws with another vertex layout would yield nonsense.
            if (draw.stride != static_cast<int32_t>(sizeof(TVertexColoured)) ||
                draw.primitive != TGfxPrimitive::TriangleList)
                continue;
            // Without indices a quad is two separate triangles of 3 vertices, 6 in all; with
            // indices the triangles share corners and 4 are stored. A draw of 12 vertices is thus
            // 2 quads unindexed and 3 quads indexed.
            const int32_t perQuad = draw.indexCount == 0 ? 6 : 4;
            for (int32_t first = 0; first + perQuad <= draw.vertexCount; first += perQuad)
            {
                Quad quad{1e9f, -1e9f, 1e9f, -1e9f, 0, draw.texture};
                for (int32_t i = first; i < first + perQuad; ++i)
                {
                    const TVertexColoured v = VertexOf(draw, i);
                    quad.left = std::min(quad.left, v.x);
                    quad.right = std::max(quad.right, v.x);
                    quad.top = std::min(quad.top, v.y);
                    quad.bottom = std::max(quad.bottom, v.y);
                    // The alpha is the top byte of the colour. Each vertex overwrites the last
                    // one's value, so the result stands for the quad only when its corners share
                    // one alpha.
                    quad.alpha = static_cast<uint8_t>(v.colour >> 24);
                }
                // Two pixels of tolerance allow for rounded edges. The zoom set in SetUp keeps the
                // map's width away from the view's 800, so a quad merely as wide as the view is
                // not taken for a map picture.
                if (std::fabs(quad.right - quad.left - mapWidth) < 2.0f)
                    quads.push_back(quad);
            }
        }
        return quads;
    }

    // Belongs to the renderer; the fixture only borrows it, from SetUp on.
    TNullGraphicsDevice* m_null = nullptr;
};

// A ring's radius on screen is the level's range in map pixels times the zoom. The second base has
// level 0 and adds no ring, so the three found all belong to the first.
TEST_F(EarthViewDrawTest, BasesDrawTheRingOfTheirRadarLevel)
{
    AddRadarButton(true);
    const float z = m_view->GetZoom();
    AddBase(4000, 2000, 5); // counts as level 3
    AddBase(1000, 1000, 0);
    std::vector<float> radii = RingRadii();
    ASSERT_EQ(radii.size(), 3u) << "one ring on each of the three map copies";
    for (float r : radii)
        EXPECT_NEAR(r, 1200.0f * z, 0.01f);

    // bases[0] is the first base added, as AddBase appends. Level and range are changed between
    // frames without telling the view, so this also shows that both are read while drawing.
    // TearDown puts the config back.
    GetGameShell().config.radarRange2 = 0.0f;
    GetGameShell().game.corporation.bases[0]->radarStrength = 2;
    EXPECT_TRUE(RingRadii().empty()) << "a level without range draws nothing";
    GetGameShell().game.corporation.bases[0]->radarStrength = 1;
    radii = RingRadii();
    ASSERT_EQ(radii.size(), 3u);
    EXPECT_NEAR(radii[0], 800.0f * z, 0.01f);
}

TEST_F(EarthViewDrawTest, TheAlienBaseOverlayMarksEveryBaseOnScreenWhileItsButtonIsOn)
{
    Game& game = GetGameShell().game;
    ScopedCurrentGame current{game};
    AddRadarButton(false);
    game.alienCorporations.alienBases = {{2000, 1500, -1, 0.0f, false, 0.0f}, {0, 0, -1, 0.0f, false, 0.0f}};
    const TPoint shown = m_view->MapToScreen(2000, 1500);
    const TPoint corner = m_view->MapToScreen(0, 0);
    // The test needs the map's corner at the screen's edge or beyond and the other base well
    // inside; if the starting view changes, these checks fail before the overlay is judged.
    ASSERT_TRUE(corner.x <= 1 || corner.y <= 1);
    ASSERT_TRUE(shown.x > 1 && shown.y > 1 && shown.x < 800 && shown.y < 400);
    TButton* button = AddToggle(m_view, "AIDEBUG.ShowAlienBases", true);
    std::vector<TPoint> centres = SmallSquareCentres();
    // Emptied before the assertion, because a failing ASSERT leaves the test at once and the
    // fixture's TearDown does not clear the alien bases.
    game.alienCorporations.alienBases.clear();
    ASSERT_EQ(centres.size(), 1u) << "the base at the map's corner lies off the screen's edge";
    EXPECT_EQ(centres.front(), shown);

    // A visible base is put back, so that the empty result below is due to the button and not to
    // an empty list.
    game.alienCorporations.alienBases = {{2000, 1500, -1, 0.0f, false, 0.0f}};
    button->SetToggleState(false);
    centres = SmallSquareCentres();
    game.alienCorporations.alienBases.clear();
    EXPECT_TRUE(centres.empty());
}

TEST_F(EarthViewDrawTest, TheMissionOverlayGivesEveryActiveMissionItsLineWhileItsButtonIsOn)
{
    Game& game = GetGameShell().game;
    ScopedCurrentGame current{game};
    AddRadarButton(false);
    auto* first = static_cast<RecordingA*>(RecordingA::Create());
    auto* second = static_cast<RecordingA*>(RecordingA::Create());
    game.alienDirector.activeMissions = {first, second};
    TButton* button = AddToggle(m_view, "AIDEBUG.ShowMissions", true);
    DrawFrame();
    // Each mission notes the line numbers it is asked to draw at, and these follow its position in
    // activeMissions: 0 for the first, 1 for the second. Being EXPECTs, the checks let the test go
    // on to DiscardMissions even when one fails.
    EXPECT_EQ(first->debugLines, std::vector<int32_t>{0});
    EXPECT_EQ(second->debugLines, std::vector<int32_t>{1});
    button->SetToggleState(false);
    DrawFrame();
    // The size is still 1 from the frame before, so the frame with the button off did not call the
    // mission again.
    EXPECT_EQ(second->debugLines.size(), 1u);
    game.alienDirector.DiscardMissions();
}

TEST_F(EarthViewDrawTest, TheRadarButtonOffDrawsNoRings)
{
    AddRadarButton(false);
    AddBase(4000, 2000, 3);
    EXPECT_TRUE(RingRadii().empty());
}

TEST_F(EarthViewDrawTest, TheBaseSitePreviewFollowsTheMouseOnTheMapOnly)
{
    AddRadarButton(false);
    // There is no base and the radar button is off, so the three rings can come only from the
    // preview. Their radius is that of radar level 1, 800 map pixels.
    m_view->SetBuildBaseMode(true);
    m_view->OnMouseMove(TPoint(100, 50));
    const std::vector<float> radii = RingRadii();
    ASSERT_EQ(radii.size(), 3u);
    EXPECT_NEAR(radii[0], 800.0f * m_view->GetZoom(), 0.01f);
    // MapToScreen(0, 0).y is the screen row of the map's top edge, so 5 less is off the map
    // wherever the view is scrolled.
    m_view->OnMouseMove(TPoint(100, m_view->MapToScreen(0, 0).y - 5));
    EXPECT_TRUE(RingRadii().empty()) << "above the map's top edge";
}

TEST_F(EarthViewDrawTest, TheNightShadingMovesWestWithTheTimeOfDay)
{
    GameClock& clock = GetGameShell().game.clock;
    // The day is fixed so that the two passes differ in the hour alone.
    clock.dayOfYear = 5;
    const float mapWidth = kMapWidth * m_view->GetZoom();
    const TPoint centre = m_view->MapToScreen(kMapWidth / 2, kMapHeight / 2);
    for (int32_t hour : {0, 12})
    {
        clock.hour = hour;
        clock.minutes = 0.0f;
        const std::vector<Quad> quads = MapWideQuads();
        ASSERT_EQ(quads.size(), 5u) << hour;
        // Copy i is centred at the map's centre + (i - hours / 24) map widths.
        const float shift = hour == 0 ? 0.0f : -0.5f * mapWidth;
        for (size_t i = 0; i < quads.size(); ++i)
        {
            // The quads are expected from west to east, copy 2 being the middle one. At hour 0
            // copy 2 sits on the map's centre; at hour 12 it lies half a map width to the left,
            // and copy 3 half a width to the right.
            const float expected = static_cast<float>(centre.x) + (static_cast<float>(i) - 2.0f) * mapWidth + shift;
            EXPECT_NEAR((quads[i].left + quads[i].right) / 2.0f, expected, 1.0f) << hour << " copy " << i;
        }
    }
}

TEST_F(EarthViewDrawTest, TheRegionOutlineBlendsFromCoarseToDetailedAsTheViewZoomsIn)
{
    // A view narrower than the map's proportions: the smallest zoom is the height fit.
    m_view->SetSize(600, 400);
    // For 600 x 400 the width fit is 600 / 8184 and the height fit 400 / 4092. The larger, the
    // height fit, makes the map 800 pixels wide, so map-wide quads still differ from the view's
    // 600.
    m_view->ResetView();
    m_view->SetBuildBaseMode(true); // no night shading, which is drawn as wide
    m_view->OnMouseMove(TPoint(400, 200));
    // The land mask is opaque everywhere, so the mouse finds region 0 at any place on the map.
    // Without a highlighted region there would be no outline to look at.
    ASSERT_EQ(m_view->GetHighlightedRegion(), 0);
    const std::shared_ptr<TTexture> coarse = m_view->GetRegions()[0].GetEdgesImage();
    const std::shared_ptr<TTexture> detailed = m_view->GetRegions()[0].GetEdgesZoomImage();
    for (bool zoomedIn : {false, true})
    {
        if (zoomedIn)
            m_view->Zoom(100.0f);
        const std::vector<Quad> quads = MapWideQuads();
        ASSERT_FALSE(quads.empty());
        for (const Quad& quad : quads)
        {
            // A picture that is fully faded out may still be drawn, with alpha 0. At both ends of
            // the zoom range what remains visible must be the one expected picture at full alpha.
            if (quad.alpha == 0)
                continue;
            const TTexture& shown = zoomedIn ? *detailed : *coarse;
            EXPECT_EQ(quad.texture, const_cast<TTexture&>(shown).GetDeviceTexture()) << zoomedIn;
            EXPECT_EQ(quad.alpha, 255) << zoomedIn;
        }
    }
}

// An aircraft of a base and an alien craft in the air.
class EarthViewFlightDrawTest : public EarthViewDrawTest
{
protected:
    void TearDown() override
    {
        // The flights go first, since they refer to the craft: the alien craft is destroyed next,
        // and the bases in the parent's TearDown.
        GetGameShell().game.flightControl.flights.clear();
        m_alien.reset();
        EarthViewDrawTest::TearDown();
    }
    Airplane* Fly(Airplane* craft, const TVec2& at)
    {
        craft->radarRange = 500.0f;
        craft->radarChance = 0.5f;
        GetGameShell().game.flightControl.AddMissionFlight(at, craft, nullptr);
        // Set again after the flight is added, so that the craft is drawn from exactly this point
        // whatever the call did to its position.
        craft->position = at;
        return craft;
    }
    // The line lists of route legs drawn (each leg in its three map copies).
    int32_t RouteLegsDrawn()
    {
        int32_t legs = 0;
        // A line list takes 2 vertices a line, so 18 vertices are 9 lines, 3 for each of the three
        // map copies. One such draw counts as one leg.
        for (const auto& draw : DrawFrame())
            legs += draw.primitive == TGfxPrimitive::LineList && draw.vertexCount == 18 ? 1 : 0;
        return legs;
    }

    AircraftType m_type;
    std::unique_ptr<Airplane> m_alien;
};

TEST_F(EarthViewFlightDrawTest, TheOrganisationsAircraftInTheAirDrawTheirRadarRingsAndRoutes)
{
    AddRadarButton(true);
    Base* base = AddBase(1000, 1000, 0);
    Airplane* own = Fly(new Airplane(m_type, nullptr, 0.0f, 1.0f), TVec2(4000.0f, 2000.0f));
    own->homeBase = base->name;
    base->airplanes.push_back(own);
    m_alien = std::make_unique<Airplane>(m_type, nullptr, 0.0f, 1.0f);
    Fly(m_alien.get(), TVec2(5000.0f, 2000.0f));
    // The alien craft is given a route before the first count, so the 0 below covers both cases:
    // the own craft without a route and the alien one with a route that is not drawn.
    GetGameShell().game.flightControl.FlyTo(m_alien.get(), TVec2(6000.0f, 2000.0f), 1000.0f);

    const std::vector<float> radii = RingRadii();
    ASSERT_EQ(radii.size(), 3u) << "the alien craft has no home base and no ring";
    EXPECT_NEAR(radii[0], 500.0f * m_view->GetZoom(), 0.01f);

    EXPECT_EQ(RouteLegsDrawn(), 0) << "the aircraft holds its position";
    GetGameShell().game.flightControl.FlyTo(own, TVec2(4500.0f, 2000.0f), 1000.0f);
    EXPECT_GE(RouteLegsDrawn(), 1) << "its route is drawn; the alien craft's never is";
    // The flight and its route still exist; only the base's list is empty. The view therefore
    // reaches the routes through the aircraft of the bases, not through the flights.
    base->airplanes.clear();
    EXPECT_EQ(RouteLegsDrawn(), 0);
    base->airplanes.push_back(own);
}

TEST_F(EarthViewDrawTest, TheMissionOverlayMarksAMissionsLeadWithARedSquareOnlyWhileItHasCraft)
{
    Game& game = GetGameShell().game;
    ScopedCurrentGame current{game};
    AddRadarButton(false);
    AircraftType type;
    auto lead = std::make_unique<Airplane>(type, nullptr, 0.0f, 1.0f);
    lead->position = TVec2(4000.0f, 2000.0f);
    AlienMission::Mission* scout = AlienMission::Scout::MakeForLoad();
    // The mission gets a bare pointer, while the craft stays owned by this test through lead.
    scout->ufos.push_back(lead.get());
    game.alienDirector.activeMissions = {scout};
    AddToggle(m_view, "AIDEBUG.ShowMissions", true);
    const TPoint at = m_view->MapToScreen(4000, 2000);
    const uint32_t red = TColor32(TColor(1.0f, 0.0f, 0.0f, 1.0f)).value;
    // Every call draws a new frame, so the same lambda can be asked before and after the mission
    // loses its craft. It matches colour and top left corner: a square centred at 100 must start
    // at 98.
    const auto redSquareAt = [&](const TPoint& centre) {
        for (const auto& draw : DrawFrame())
        {
            if (draw.primitive != TGfxPrimitive::TriangleFan || draw.vertexCount != 4 ||
                VertexOf(draw, 0).colour != red)
                continue;
            float left = 1e9f, top = 1e9f;
            for (int32_t i = 0; i < 4; ++i)
            {
                left = std::min(left, VertexOf(draw, i).x);
                top = std::min(top, VertexOf(draw, i).y);
            }
            if (static_cast<int32_t>(left) + 2 == centre.x && static_cast<int32_t>(top) + 2 == centre.y)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(redSquareAt(at));
    scout->ufos.clear();
    EXPECT_FALSE(redSquareAt(at)) << "a mission without craft draws nothing";
    game.alienDirector.DiscardMissions();
}

} // namespace
} // namespace EarthViewDrawTestFile
} // namespace Skarvelans
