/*
 * Drives the world map view and checks what its marker windows, input modes and dialogs do with
 * craft, bases, sites and events. A typical test puts objects into the game model, posts an
 * Add...UI message and calls Deliver, and then inspects the marker window that was made or
 * refused. The fixtures build on one another: the mode tests add a navigation bar and land
 * everywhere, and the chooser tests add the screen scripts' main loop. State is shared through
 * GetGameShell(), so a time lock or setting made by one step is seen by the next, and several
 * tests put such values back by hand. Windows taken off the map can outlive their removal, which
 * is why some tests destroy them explicitly at the end.
 */
#include "engine/render/TTexture.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "game/geoscape/ABDisplay.h"
#include "game/geoscape/AddAlienBaseUI.h"
#include "game/geoscape/AddBaseUI.h"
#include "game/geoscape/AddCrashSiteUI.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/geoscape/AddUFOUI.h"
#include "game/geoscape/AddWaypointUI.h"
#include "game/model/Corporation.h"
#include "game/geoscape/BaseDisplay.h"
#include "game/geoscape/ButtonChooser.h"
#include "game/geoscape/CSDisplay.h"
#include "game/geoscape/CityDisplay.h"
#include "game/geoscape/EventMarker.h"
#include "game/geoscape/InterceptorDisplay.h"
#include "game/geoscape/NavigationBar.h"
#include "game/geoscape/UFODisplay.h"
#include "game/geoscape/WaypointDisplay.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/shell/DialogCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/NotificationFunctions.h"
#include "game/shell/SwitchScreen.h"
#include "game/widgets/FormatMoney.h"
#include "game/widgets/NonUniformScaledButton.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledButton.h"
#include "game/widgets/TiledImage.h"
#include "tests/game/geoscape/EarthViewMarkerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace Skarvelans
{
namespace EarthViewMarkersTestFile
{
namespace
{

using namespace KW50;

std::string ImageOf(const NonUniformScaledButton& button, int32_t state)
{
    // A button without an image for the state yields an empty string, so a caller's comparison
    // fails with a readable message instead of following a null pointer.
    const NonUniformScaledImage* image = button.GetStateImage(state);
    return image ? image->GetImageName().CStr() : std::string();
}

// --- the model's messages ---

TEST_F(EarthViewMarkerTest, AUfoMarkerThatExistsIsBoundAgainWithoutASecondScriptRun)
{
    // The first argument of Launch tells an alien craft from one of the player's. Launch also
    // gives the craft a flight, which MakeCraft does not.
    Airplane* ufo = Launch(true, TVec2(1000.0f, 1000.0f));
    Post(new AddUFOUI(ufo->id));
    Deliver();
    const std::vector<TWindow*> first = Markers("ufo:");
    ASSERT_EQ(first.size(), 1u);
    // The marker's name is the prefix plus the craft's name, and the craft stores that same name.
    // This pair is the link by which either side finds the other.
    EXPECT_EQ(first[0]->GetName(), str("ufo:") + ufo->GetName());
    EXPECT_EQ(ufo->GetMarkerName(), first[0]->GetName());
    EXPECT_EQ(m_view->FindChild("newUFO", 1), nullptr) << "the script's marker is renamed";

    // The craft lost its link (a leader change asks again): the marker of its name is taken over.
    ufo->markerName = str();
    // Both messages go out before one Deliver, so the rebinding is also shown to work with a
    // useless request behind it in the queue.
    Post(new AddUFOUI(ufo->id));
    Post(new AddUFOUI(-1)); // an id the campaign never gives makes nothing
    Deliver();
    const std::vector<TWindow*> again = Markers("ufo:");
    ASSERT_EQ(again.size(), 1u);
    // Comparing the window pointers, not just the names, proves that the old window was reused: a
    // marker made afresh under the same name would pass the name checks.
    EXPECT_EQ(again[0], first[0]);
    EXPECT_EQ(ufo->GetMarkerName(), first[0]->GetName());
    EXPECT_EQ(CastToUFODisplay(again[0])->GetAirplane(), ufo);
}

TEST_F(EarthViewMarkerTest, TheWaypointsOfACraftLostWithItsBaseGoWithTheCraft)
{
    Corporation& corporation = GetGameShell().game.corporation;
    auto* base = new Base(KW50::TPoint(600, 600), "base", "Europe");
    // The base has to be in the corporation's list before the craft is assigned to it and before
    // DestroyBase is called on it.
    corporation.bases.push_back(base);
    Airplane* flying = Launch(false, TVec2(600.0f, 600.0f), "base");
    // Launch has just put the craft at the end of m_airplanes. It is moved from there to the
    // base's own list, so that a single list holds it and DestroyBase meets it as one of the
    // base's aircraft. Nothing may be launched between these steps, or the wrong craft would be
    // taken out.
    m_airplanes.pop_back();
    base->airplanes.push_back(flying);
    Airplane* other = Launch(false, TVec2(700.0f, 600.0f), "elsewhere");
    Post(new AddWaypointUI(TVec2(1000.0f, 1000.0f), flying->id));
    Post(new AddWaypointUI(TVec2(900.0f, 900.0f), other->id));
    Deliver();
    ASSERT_EQ(Markers("waypoint:").size(), 2u);

    // No other base takes the craft in: it is lost with its base.
    corporation.DestroyBase(base);
    // From here on the lost craft's pointer is not used again; the check goes by the other craft,
    // whose waypoint has to be the one left.
    ASSERT_EQ(Markers("waypoint:").size(), 1u);
    EXPECT_EQ(CastToWaypointDisplay(Markers("waypoint:")[0])->airplane, other);
    // Drawing and then clearing every route both run after the loss, when a waypoint still tied to
    // the vanished craft would be followed to it.
    m_view->Draw();
    m_view->RemoveMarkers(nullptr);
}

TEST_F(EarthViewMarkerTest, AnInterceptorMarkerNeedsAFlightAndIsMadeOnce)
{
    // MakeCraft leaves the craft without a flight, which is the case to be refused; the message
    // itself is well formed and carries a valid id.
    Airplane* grounded = MakeCraft(false, TVec2(500.0f, 500.0f), "base");
    Post(new AddInterceptorUI(grounded->id));
    Deliver();
    EXPECT_TRUE(Markers("interceptor:").empty());

    Airplane* flying = Launch(false, TVec2(600.0f, 600.0f), "base");
    Post(new AddInterceptorUI(flying->id));
    // The second request is queued before the first is handled, so the check for an existing
    // marker has to happen when a message is delivered, not when it is posted.
    Post(new AddInterceptorUI(flying->id));
    Deliver();
    const std::vector<TWindow*> markers = Markers("interceptor:");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_NE(CastToInterceptorDisplay(markers[0]), nullptr);
    EXPECT_EQ(flying->GetMarkerName(), markers[0]->GetName());
}

TEST_F(EarthViewMarkerTest, TwoAlienBasesAtOnePointMakeTwoMarkersAndTheRemovalTakesTheFirst)
{
    // The alien base is entered in the game model first, then two requests name the same point.
    // The marker name is built from the coordinates alone, here "ab:3000;1500", so both markers
    // carry an identical name.
    GetGameShell().game.alienCorporations.alienBases.push_back({3000, 1500});
    Post(new AddAlienBaseUI(3000, 1500));
    Post(new AddAlienBaseUI(3000, 1500));
    Deliver();
    const std::vector<TWindow*> markers = Markers("ab:3000;1500");
    ASSERT_EQ(markers.size(), 2u);
    // The view keeps its actions in a container keyed by the button, so a lookup by the marker's
    // button tells whether a click on it would have something to run.
    EXPECT_NE(m_view->GetButtonActions().count(markers[0]->FindChild("button", 1)), 0u);

    m_view->RemoveAlienBaseMarker(3000, 1500);
    const std::vector<TWindow*> left = Markers("ab:3000;1500");
    ASSERT_EQ(left.size(), 1u);
    // Since the names are equal, the pointer is what tells the two apart: the earlier marker goes
    // and the later one stays, with its action still registered.
    EXPECT_EQ(left[0], markers[1]);
    EXPECT_EQ(m_view->GetButtonActions().count(markers[1]->FindChild("button", 1)), 1u);
}

TEST_F(EarthViewMarkerTest, ATransferringAircraftWithoutMarkerAsksForOneOnEveryRefreshUntilItHasIt)
{
    Airplane* ferry = Launch(false, TVec2(700.0f, 700.0f), "base");
    ferry->status = Airplane::kTransferring;
    // This is a reference to the recorder's list, not a copy, so the lambda below counts messages
    // delivered after this point too.
    const std::vector<int32_t>& delivered = Recorder().types;
    const auto requests = [&]
    { return std::count(delivered.begin(), delivered.end(), AddInterceptorUI::kType); };
    // Two refreshes run before anything is delivered, so neither finds a marker and each posts a
    // request: two requests. On delivery the first makes the marker and the second finds it there,
    // which leaves one marker.
    m_view->RefreshAircraftMarkers();
    m_view->RefreshAircraftMarkers();
    Deliver();
    EXPECT_EQ(requests(), 2);
    EXPECT_EQ(Markers("interceptor:").size(), 1u);
    // With the marker in place a further refresh posts nothing, so the count stays at 2 rather
    // than rising to 3.
    m_view->RefreshAircraftMarkers();
    Deliver();
    EXPECT_EQ(requests(), 2) << "the marker exists now";
}

TEST_F(EarthViewMarkerTest, AUfoButtonTurnsToItsHeadingAndShowsItsDescentEscortsAndLanding)
{
    Airplane* ufo = Launch(true, TVec2(2000.0f, 1000.0f));
    Post(new AddUFOUI(ufo->id));
    Deliver();
    // The flight is held by reference, so the heading set here and the escort added below change
    // the game's own flight, which the refresh then reads.
    FlightControl::Flight& flight = GetGameShell().game.flightControl.GetFlight(ufo);
    flight.heading = TVec2(0.34f, -0.71f);
    m_view->RefreshAircraftMarkers();
    TWindow* marker = m_view->FindChild(ufo->GetMarkerName(), 1);
    ASSERT_NE(marker, nullptr);
    // The cast is unchecked, so the IsKindOf assertion on the following line has to come before
    // the button is used as the scaled kind.
    auto* button = static_cast<NonUniformScaledButton*>(marker->FindChild("button", 1));
    ASSERT_TRUE(button->IsKindOf(NonUniformScaledButton::GetCreateFn()));
    const std::string base = "uitextures/ufobuttons/UFO_fighter_d";
    // State 0 shows the plain picture, while the states 1 and 2 looked at in this test take the
    // "_over" variant.
    EXPECT_EQ(ImageOf(*button, 0), base + ".png");
    EXPECT_EQ(ImageOf(*button, 2), base + "_over.png");
    ASSERT_NE(button->GetMask(), nullptr);
    // Finding the path at position 0 is a prefix test: the mask's name has to begin with it, and
    // text after it is allowed.
    EXPECT_EQ(std::string(button->GetMask()->GetName().CStr()).find(base + "_mask.png"), 0u);
    // (-0.4, 0.7), normalised.
    const TVec2 turned = button->GetStateImage(0)->GetRotation();
    // The expected direction is the heading negated, with each part taken down to a tenth: (0.34,
    // -0.71) becomes (-0.34, 0.71), then (-0.4, 0.7). Ordinary rounding would give -0.3 for x. The
    // length is the root of 0.16 + 0.49, about 0.806, so the result is about (-0.496, 0.868).
    const float length = std::hypot(0.4f, 0.7f);
    EXPECT_NEAR(turned.x, -0.4f / length, 1e-4f);
    EXPECT_NEAR(turned.y, 0.7f / length, 1e-4f);

    // Altitude zero adds "_landed" and a non-empty squadron adds "_escorts", in the order
    // "_escorts_landed" and ahead of "_over". The mask follows the escorts alone and has no landed
    // variant.
    ufo->altitude = 0.0f;
    flight.squadron.push_back(MakeCraft(true, TVec2(2000.0f, 1000.0f)));
    m_view->RefreshAircraftMarkers();
    EXPECT_EQ(ImageOf(*button, 0), base + "_escorts_landed.png");
    EXPECT_EQ(ImageOf(*button, 1), base + "_escorts_landed_over.png");
    EXPECT_EQ(std::string(button->GetMask()->GetName().CStr()).find(base + "_escorts_mask.png"), 0u);
    // The heading is still (0.34, -0.71), yet a landed craft's picture is at (0, 1): on the ground
    // the heading no longer turns it.
    EXPECT_NEAR(button->GetStateImage(0)->GetRotation().x, 0.0f, 1e-6f);
    EXPECT_NEAR(button->GetStateImage(0)->GetRotation().y, 1.0f, 1e-6f);
    flight.squadron.clear();
}

TEST_F(EarthViewMarkerTest, AMarkerJustLeftOfTheFirstMapCopyIsPlacedOneMapWidthToTheRight)
{
    Base* base = AddBase(100, 2000, 0);
    base->name = "West";
    Post(new AddBaseUI(base));
    Deliver();
    TWindow* marker = m_view->FindChild("xbase:West", 1);
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(CastToBaseDisplay(marker), nullptr);
    // MapToScreen gives the position before any wrapping, so it can be negative for a point near
    // the map's left edge.
    const TPoint unwrapped = m_view->MapToScreen(100, 2000);
    // This is the test's precondition: if the point were already on the screen, no shift would
    // take place and the checks below would prove nothing about it.
    ASSERT_LT(unwrapped.x, 0);
    // The shift is the map's width at the current zoom, cut to whole pixels. Rounding it instead
    // could put the expected centre one pixel off.
    const auto width = static_cast<int32_t>(std::trunc(m_view->GetZoom() * static_cast<float>(kMapWidth)));
    const TPoint centre = ButtonCentre(*marker);
    EXPECT_EQ(centre.x, unwrapped.x + width);
    EXPECT_EQ(centre.y, unwrapped.y);
    // Its button opens the base: the view keeps the action.
    EXPECT_EQ(m_view->GetButtonActions().count(marker->FindChild("button", 1)), 1u);
}

TEST_F(EarthViewMarkerTest, WhileThePageIsHiddenOnlyWaypointsReachTheView)
{
    Airplane* flying = Launch(false, TVec2(600.0f, 600.0f), "base");
    // Clearing this one bit hides the page and leaves its other flags as they were; the view stays
    // on the page and goes on taking messages.
    m_page->SetFlags(m_page->GetFlags() & ~TWindow::kFlagVisible);
    Post(new AddAlienBaseUI(10, 20));
    // The craft has a flight and would get a marker on a visible page, so its absence below is due
    // to the hidden page alone.
    Post(new AddInterceptorUI(flying->id));
    Post(new AddWaypointUI(TVec2(800.0f, 900.0f), flying->id));
    Deliver();
    EXPECT_TRUE(Markers("ab:").empty());
    EXPECT_TRUE(Markers("interceptor:").empty());
    const std::vector<TWindow*> waypoints = Markers("waypoint:");
    ASSERT_EQ(waypoints.size(), 1u);
    const WaypointDisplay* waypoint = CastToWaypointDisplay(waypoints[0]);
    ASSERT_NE(waypoint, nullptr);
    EXPECT_EQ(waypoint->airplane, flying);
    EXPECT_EQ(ButtonCentre(*waypoints[0]).x, m_view->MapToScreen(800, 900).x);
    // Besides the window itself the view keeps a list of waypoint marker names, and the two have
    // to agree.
    ASSERT_EQ(m_view->GetWaypointMarkerNames().size(), 1u);
    EXPECT_EQ(m_view->GetWaypointMarkerNames()[0], waypoints[0]->GetName());
}

TEST_F(EarthViewMarkerTest, RouteMarkersGoByAircraftAndSiteMarkersByKind)
{
    Airplane* first = Launch(false, TVec2(600.0f, 600.0f), "base");
    Airplane* second = Launch(false, TVec2(700.0f, 600.0f), "base");
    Airplane* crashed = Launch(true, TVec2(900.0f, 600.0f));
    // The first craft appears twice in the list and so owns two of the three waypoints. Removing
    // its route has to take both and leave the second craft's.
    for (Airplane* airplane : {first, second, first})
        Post(new AddWaypointUI(TVec2(1000.0f, 1000.0f), airplane->id));
    Post(new AddCrashSiteUI(crashed->id));
    Deliver();
    ASSERT_EQ(Markers("waypoint:").size(), 3u);
    ASSERT_EQ(Markers("cs:").size(), 1u);

    m_view->RemoveMarkers(first);
    ASSERT_EQ(Markers("waypoint:").size(), 1u);
    EXPECT_EQ(CastToWaypointDisplay(Markers("waypoint:")[0])->airplane, second);
    // The name list has to shrink along with the windows; a name left behind would refer to a
    // marker that is gone.
    EXPECT_EQ(m_view->GetWaypointMarkerNames().size(), 1u);
    // A null aircraft stands for all of them, so this clears every remaining route.
    m_view->RemoveMarkers(nullptr);
    EXPECT_TRUE(Markers("waypoint:").empty());
    EXPECT_TRUE(m_view->GetWaypointMarkerNames().empty());

    // The number of actions is taken after the routes are gone, so the drop by one below can come
    // from the crash site's button alone.
    const size_t actions = m_view->GetButtonActions().size();
    m_view->RemoveCrashSiteMarkers();
    EXPECT_TRUE(Markers("cs:").empty());
    // The site's window is not destroyed by the removal: it leaves the map and waits in the
    // shell's list of deferred deletes. Its action and the craft's link to it are dropped at once.
    std::vector<TWindow*>& deletes = GetGameShell().deferredDeletes;
    ASSERT_EQ(deletes.size(), 1u);
    EXPECT_EQ(m_view->GetButtonActions().size(), actions - 1) << "the site's button left the map";
    EXPECT_TRUE(crashed->GetMarkerName().IsEmpty()) << "a loaded site of the same name keeps its marker";
    // The loop runs over a copy because destroying a window may take it out of the shell's list,
    // which would upset a loop over the list itself. The list is empty once DestroyPending has
    // run.
    const std::vector<TWindow*> detached = deletes;
    for (TWindow* window : detached)
        m_manager->SafeDestroyWindow(window);
    m_manager->DestroyPending();
    EXPECT_TRUE(deletes.empty());
}

// --- modes and clicks ---

// A navigation bar on the page, so that leaving a mode lets time run again.
class EarthViewModeTest : public EarthViewMarkerTest
{
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, since it provides the page to which the bar is
        // added.
        EarthViewMarkerTest::SetUp();
        // A plain window with the right name is enough for these tests. The test that opens a
        // base's screens puts a real NavigationBar on the page itself.
        auto* bar = new TWindow;
        bar->SetName("navigationBar");
        bar->SetFlags(bar->GetFlags() | TWindow::kFlagShownBits);
        m_page->AddChild(bar, true);
    }
    // Land everywhere in region 0.
    void AddMapPictures() override
    {
        // Each pixel has the same value, so neither the picture's size nor the point clicked
        // affects the answer for land or region.
        AddPicture("earth/continentmasks/landmask_quarter.png", 8, 4,
                   [](int32_t, int32_t) { return 0xffffffffu; });
        AddPicture("earth/continentmasks/na_edges_quarter.png", 8, 4,
                   [](int32_t, int32_t) { return 0xffffffffu; });
    }
    // A left press and release at the view points.
    void Click(const TPoint& press, const TPoint& release)
    {
        // Press and release have separate points so that a test can make a drag as well as a
        // click. What the view posts in answer takes effect in the Deliver that follows.
        Dispatch(kEventLeftDown, press.x, press.y);
        Dispatch(kEventLeftUp, release.x, release.y);
        Deliver();
    }
    str DefaultBaseNameGlobal() { return Script()->GetGlobalString("defaultBaseName"); }
};

TEST_F(EarthViewModeTest, WithoutABaseNothingLeavesBuildBaseModeAndWithOneEverythingDoes)
{
    m_view->ToggleBuildBaseMode();
    ASSERT_TRUE(m_view->IsBuildBaseMode());
    EXPECT_TRUE(GetGameShell().game.timeLocked);
    // The toggle and the mouse event are tried in turn, and both are refused as long as the
    // corporation has no base; time also stays locked.
    m_view->ToggleBuildBaseMode();
    EXPECT_TRUE(m_view->IsBuildBaseMode());
    m_view->OnMouseEvent(TPoint(10, 10), 1);
    EXPECT_TRUE(m_view->IsBuildBaseMode());
    EXPECT_TRUE(GetGameShell().game.timeLocked);

    AddBase(1000, 1000, 0);
    m_view->ToggleBuildBaseMode();
    EXPECT_FALSE(m_view->IsBuildBaseMode());
    // The toggle has just ended the mode, so it is entered once more to try the mouse event as the
    // other way out.
    m_view->ToggleBuildBaseMode();
    ASSERT_TRUE(m_view->IsBuildBaseMode());
    m_view->OnMouseEvent(TPoint(10, 10), 1);
    EXPECT_FALSE(m_view->IsBuildBaseMode());
}

TEST_F(EarthViewModeTest, TheDefaultBaseNameCountsOnlyBasesOfExactlyTheRegionsName)
{
    // The expected name comes from the same localised text the view uses, so the test holds in
    // whatever language the texts are loaded.
    const str region = GetLocalizedText("NA");
    const TPoint site(4000, 2000);
    EXPECT_EQ(m_view->DefaultBaseName(site), region);
    // A base called "<region> 2" is not an exact match, so the count stays 0 and the bare region
    // name is still proposed. One base with exactly the region's name makes the count 1, and the
    // proposal becomes the region's name with " 2".
    Base* numbered = AddBase(1, 1, 0);
    numbered->name = region + " 2";
    EXPECT_EQ(m_view->DefaultBaseName(site), region);
    Base* plain = AddBase(2, 2, 0);
    plain->name = region;
    EXPECT_EQ(m_view->DefaultBaseName(site), region + " 2");
}

TEST_F(EarthViewModeTest, ABuildBaseClickSetsTheDefaultNameAndAOnePixelDragDoesNothing)
{
    m_view->ToggleBuildBaseMode();
    const TPoint point(400, 200);
    // The release lies one pixel to the right of the press, which is already enough to count as a
    // drag: no site is chosen and the script's global stays empty.
    Click(point, TPoint(401, 200));
    EXPECT_TRUE(DefaultBaseNameGlobal().IsEmpty());
    Click(point, point);
    EXPECT_EQ(DefaultBaseNameGlobal(), GetLocalizedText("NA"));
    // The site is kept in map coordinates, so the clicked screen point has to be converted before
    // comparing.
    EXPECT_EQ(m_view->GetChosenBaseSite().x, m_view->ScreenToMap(point).x);
    EXPECT_TRUE(m_view->IsBuildBaseMode()) << "the naming dialog ends the mode";
}

TEST_F(EarthViewModeTest, ShiftClicksAppendWaypointsAndAPlainClickReplacesTheRoute)
{
    AddBase(1000, 1000, 0)->name = "Home";
    // The craft starts on the ground without a flight; the first click of the route has to create
    // one.
    Airplane* chosen = MakeCraft(false, TVec2(1000.0f, 1000.0f), "Home");
    FlightControl& flights = GetGameShell().game.flightControl;
    m_view->EnterWaypointMode(chosen, {});
    // This global stands for the Shift key and applies to every click until it is set back below.
    g_shiftHeld = true;
    for (int32_t x : {300, 400, 500})
        Click(TPoint(x, 200), TPoint(x, 200));
    ASSERT_TRUE(flights.HasFlight(chosen));
    // Each click with Shift held appends one waypoint and leaves the mode on, so three clicks give
    // a route of three with three markers, but a single interceptor marker.
    EXPECT_EQ(flights.GetFlight(chosen).route.size(), 3u);
    EXPECT_EQ(Markers("waypoint:").size(), 3u);
    EXPECT_EQ(Markers("interceptor:").size(), 1u);
    EXPECT_TRUE(m_view->IsWaypointMode());

    g_shiftHeld = false;
    // Without Shift the route of three is thrown away and replaced by this one point. The click
    // also ends the mode, which lets time run again.
    Click(TPoint(600, 200), TPoint(600, 200));
    ASSERT_EQ(flights.GetFlight(chosen).route.size(), 1u);
    EXPECT_EQ(flights.GetFlight(chosen).route[0].point.x,
              static_cast<float>(m_view->ScreenToMap(TPoint(600, 200)).x));
    EXPECT_EQ(Markers("waypoint:").size(), 1u);
    EXPECT_FALSE(m_view->IsWaypointMode());
    EXPECT_FALSE(GetGameShell().game.timeLocked);
}

TEST_F(EarthViewModeTest, AMapClickInInterceptModeLeavesTheModeBeforeTheDialogLocksTime)
{
    m_view->EnterInterceptMode();
    // Intercept mode is waypoint mode without a chosen aircraft, which is why this query is true
    // while GetChosenAircraft gives null.
    ASSERT_TRUE(m_view->IsWaypointMode());
    EXPECT_EQ(m_view->GetChosenAircraft(), nullptr);
    const TPoint point(300, 200);
    Click(point, point);
    EXPECT_FALSE(m_view->IsWaypointMode());
    // Leaving the mode unlocks time and the dialog locks it. In the opposite order the dialog
    // would be open with time running.
    EXPECT_TRUE(GetGameShell().game.timeLocked) << "the dialog's lock comes after the mode's unlock";
    EXPECT_EQ(GetGameShell().notifyX, m_view->ScreenToMap(point).x);
    EXPECT_EQ(GetGameShell().notifyY, m_view->ScreenToMap(point).y);
}

TEST_F(EarthViewModeTest, OverlappingMarkersGoToTheChooserAndALoneOneRunsItsAction)
{
    // This craft is 3000 map units away from the other three, which are one unit apart and
    // therefore overlap on the screen.
    Airplane* lone = Launch(false, TVec2(6000.0f, 1000.0f), "base");
    Airplane* left = Launch(false, TVec2(3000.0f, 1000.0f), "base");
    Airplane* right = Launch(false, TVec2(3001.0f, 1000.0f), "base");
    Airplane* ferry = Launch(false, TVec2(3002.0f, 1000.0f), "base");
    for (Airplane* airplane : {lone, left, right, ferry})
        Post(new AddInterceptorUI(airplane->id));
    Deliver();
    // The status changes after the markers were made, so this craft does have a marker among the
    // others and is left out of the choices because of its status.
    ferry->status = Airplane::kTransferring;
    const auto button = [&](const Airplane* airplane)
    { return CastToTButton(m_view->FindChild(airplane->GetMarkerName(), 1)->FindChild("button", 1)); };

    const std::vector<EarthView::ButtonChoice> near = m_view->GatherNearbyButtons(button(left));
    ASSERT_EQ(near.size(), 2u) << "the transferring aircraft is never offered";
    EXPECT_EQ(near[0].second, left->GetDisplayName());
    EXPECT_EQ(near[1].second, right->GetDisplayName());
    m_view->HandleButtonClick(button(left));
    // A marker's own action stores its aircraft's id here. The value 0 shows that with two
    // candidates the clicked marker's action was not run directly.
    EXPECT_EQ(GetGameShell().iceptorAircraft, 0) << "two markers: the chooser decides";

    // A real click on the lone marker reaches its action through the view.
    const TPoint centre = ButtonCentre(*m_view->FindChild(lone->GetMarkerName(), 1));
    Click(centre, centre);
    EXPECT_EQ(GetGameShell().iceptorAircraft, lone->id);
}

TEST_F(EarthViewModeTest, ABaseClickInWaypointModeSendsTheAircraftToItsOwnHome)
{
    Base* home = AddBase(1000, 1000, 0);
    home->name = "Home";
    Base* other = AddBase(5000, 1500, 0);
    other->name = "Other";
    for (Base* base : {home, other})
        Post(new AddBaseUI(base));
    Airplane* flying = Launch(false, TVec2(3000.0f, 1000.0f), "Home");
    FlightControl& flights = GetGameShell().game.flightControl;
    // The craft is given a course first, so that the later check can tell a replaced route from
    // one merely added to.
    flights.FlyTo(flying, TVec2(3500.0f, 1200.0f), 1000.0f);
    Deliver();
    m_view->EnterWaypointMode(flying, {});
    m_view->HandleButtonClick(CastToTButton(m_view->FindChild("xbase:Other", 1)->FindChild("button", 1)));
    EXPECT_EQ(flights.GetFlight(flying).order, FlightControl::kOrderReturnHome)
        << "home, not to the base clicked";
    ASSERT_EQ(flights.GetFlight(flying).route.size(), 1u) << "the old course is gone";
    // The new route's single point is the flight's home position. The craft belongs to "Home", so
    // the choice of "Other" decides nothing but that it should go back.
    EXPECT_EQ(flights.GetFlight(flying).route[0].point.x, flights.GetFlight(flying).home.x);
    EXPECT_FALSE(m_view->IsWaypointMode());
}

// Without a map mode a click on a base marker opens the base's screens through the navigation bar; while
// a target is being picked for the intercept dialog it opens nothing.
TEST_F(EarthViewMarkerTest, ABaseClickWithoutAModeOpensTheBaseThroughTheNavigationBar)
{
    // This short script copies the base name it was handed into a global and opens a dialog of its
    // own name, so the test can see both that it ran and with what.
    AddFile("scripts/managementbar.lua",
            "gOpened = gDialogTable.baseNameToOpen\nMakeDialog { name = 'managementbar' }\n");
    auto* bar = new NavigationBar;
    bar->SetName(NavigationBar::kWindowName);
    bar->SetFlags(bar->GetFlags() | TWindow::kFlagShownBits);
    m_page->AddChild(bar, true);
    // The click finds its way through this lookup, so the bar has to be the one found before
    // anything else is worth checking.
    ASSERT_EQ(FindNavigationBar(), bar);
    Base* base = AddBase(3000, 1000, 0);
    // The quotation mark and the spaces are deliberate input: the name has to reach the script
    // unbroken, although an unescaped quote would end a Lua string early.
    base->name = "North \" end";
    Post(new AddBaseUI(base));
    Deliver();
    TWindow* marker = m_view->FindChild(BaseDisplay::NameFor(base->name), 1);
    ASSERT_NE(marker, nullptr);

    // The global is cleared before each half, so a value read afterwards can come from that half's
    // click alone.
    Lua("gOpened = nil");
    const TPoint centre = ButtonCentre(*marker);
    Dispatch(kEventLeftDown, centre.x, centre.y);
    Dispatch(kEventLeftUp, centre.x, centre.y);
    Deliver();
    EXPECT_EQ(Script()->GetGlobalString("gOpened"), base->name);
    // The opened dialog is closed so that the second half starts with the map's page uncovered.
    m_manager->DoPopModal("managementbar");

    Lua("gOpened = nil");
    m_view->EnterInterceptMode();
    m_view->HandleButtonClick(CastToTButton(marker->FindChild("button", 1)));
    // An unset global reads back as an empty string, so this shows that the script did not run.
    EXPECT_EQ(Script()->GetGlobalString("gOpened"), str(""));
    m_view->CancelModes();
}

TEST_F(EarthViewModeTest, AnEmptyTroopCarrierIsNotSentToACrashSite)
{
    AddBase(1000, 1000, 0)->name = "Home";
    Airplane* crashed = Launch(true, TVec2(3000.0f, 1000.0f));
    Post(new AddCrashSiteUI(crashed->id));
    Deliver();
    // The bounds-checked at() makes a missing marker fail this test with an exception instead of
    // reading past an empty list.
    TButton* site = CastToTButton(Markers("cs:").at(0)->FindChild("button", 1));
    Airplane* carrier = MakeCraft(false, TVec2(1000.0f, 1000.0f), "Home");
    // The refusal depends on the craft being built to carry soldiers, so having seats is checked
    // before the click.
    ASSERT_GT(carrier->soldierSeats, 0);
    m_view->EnterWaypointMode(carrier, {});
    m_view->HandleButtonClick(site);
    EXPECT_FALSE(GetGameShell().game.flightControl.HasFlight(carrier)) << "nobody aboard: refused";
    EXPECT_TRUE(m_view->IsWaypointMode());

    // One occupied seat is enough. The mode was still on after the refusal, so the same click can
    // be repeated without entering it again.
    carrier->seatsUsed = 1;
    m_view->HandleButtonClick(site);
    ASSERT_TRUE(GetGameShell().game.flightControl.HasFlight(carrier));
    EXPECT_EQ(GetGameShell().game.flightControl.GetFlight(carrier).target, crashed);
    EXPECT_FALSE(m_view->IsWaypointMode());
}

TEST_F(EarthViewModeTest, ABaseMarkerOnItsWayOutIsNeverActivated)
{
    Base* home = AddBase(1000, 1000, 0);
    home->name = "Home";
    Post(new AddBaseUI(home));
    Airplane* flying = Launch(false, TVec2(3000.0f, 1000.0f), "Home");
    Deliver();
    // The button is fetched before the removal and clicked after it, so the marker's window has to
    // outlive RemoveBaseMarker, while its action must be gone at once.
    TButton* button = CastToTButton(m_view->FindChild("xbase:Home", 1)->FindChild("button", 1));
    m_view->RemoveBaseMarker(*home);
    EXPECT_EQ(m_view->GetButtonActions().count(button), 0u);
    m_view->EnterWaypointMode(flying, {});
    m_view->HandleButtonClick(button);
    EXPECT_TRUE(m_view->IsWaypointMode()) << "the click did nothing";
    // The craft's home is this very base, so a click that still ran the action would have given it
    // the order to return.
    EXPECT_NE(GetGameShell().game.flightControl.GetFlight(flying).order, FlightControl::kOrderReturnHome);
}

TEST_F(EarthViewModeTest, TheShellAndScriptsEnterAndLeaveTheModesThroughTheView)
{
    Airplane* flying = Launch(false, TVec2(600.0f, 600.0f), "base");
    GameShell& shell = GetGameShell();
    shell.iceptorAircraft = flying->id;
    // Result 2 of the dialog hands the craft over to waypoint mode. The stored id is cleared with
    // it, so a later step does not pick up the old aircraft.
    IceptorDialogClosed(shell, 2);
    EXPECT_TRUE(m_view->IsWaypointMode());
    EXPECT_EQ(m_view->GetChosenAircraft(), flying);
    EXPECT_EQ(shell.iceptorAircraft, 0);
    Lua("NormalMode()");
    EXPECT_FALSE(m_view->IsWaypointMode());
    EXPECT_FALSE(shell.game.timeLocked);

    // This button opens the same mode without an aircraft, as the chosen one is null here.
    OnLaunchInterceptorsButton(shell);
    EXPECT_TRUE(m_view->IsWaypointMode());
    EXPECT_EQ(m_view->GetChosenAircraft(), nullptr);
    Lua("NormalMode()");
    EXPECT_FALSE(m_view->IsWaypointMode());

    // Once the view is gone the global does nothing.
    m_page->RemoveChild(m_view);
    delete m_view;
    m_view = nullptr;
    Lua("NormalMode()");
}

TEST_F(EarthViewModeTest, TheInterceptorDialogsGoOnAndHomeChoicesTakeOnlyTheirAircraftsRouteOff)
{
    GameShell& shell = GetGameShell();
    Airplane* other = Launch(false, TVec2(700.0f, 600.0f), "base");
    // Results 1 and 3 are run through the same steps. Result 2 is covered by the test of the
    // modes, as it picks a new course instead.
    for (const int32_t choice : {1, 3})
    {
        Airplane* flying = Launch(false, TVec2(600.0f, 600.0f), "base");
        Post(new AddWaypointUI(TVec2(1000.0f, 1000.0f), flying->id));
        Post(new AddWaypointUI(TVec2(1000.0f, 1000.0f), other->id));
        Deliver();
        ASSERT_EQ(Markers("waypoint:").size(), 2u);
        shell.iceptorAircraft = flying->id;
        IceptorDialogClosed(shell, choice);
        ASSERT_EQ(Markers("waypoint:").size(), 1u) << choice;
        EXPECT_EQ(CastToWaypointDisplay(Markers("waypoint:")[0])->airplane, other) << choice;
        // The other craft's waypoint is cleared as well, so the next pass starts from none and
        // again counts exactly two.
        m_view->RemoveMarkers(nullptr);
    }
    // As with the crash site, the detached windows are destroyed from a copy of the list, at the
    // end of both passes.
    const std::vector<TWindow*> detached = shell.deferredDeletes;
    for (TWindow* window : detached)
        m_manager->SafeDestroyWindow(window);
    m_manager->DestroyPending();
}

TEST_F(EarthViewModeTest, ANewCampaignBeginsWithTheMapInNoMode)
{
    Game& game = GetGameShell().game;
    // Starting a campaign overwrites these values in the shared game, so they are kept here and
    // put back at the end for the tests that follow.
    const bool wasReady = game.ready;
    const int32_t difficulty = game.difficulty;
    const int32_t hints = game.shownHints;
    const KW50::str campaignId = game.campaignId;
    m_view->ToggleBuildBaseMode();
    ASSERT_TRUE(m_view->IsBuildBaseMode());
    game.StartNewCampaign(false, Game::kDifficultyEasy, true);
    EXPECT_FALSE(m_view->IsBuildBaseMode());
    // The new campaign holds time locked by itself, even though the mode that had locked it was
    // left.
    EXPECT_TRUE(game.timeLocked);
    // The clean-up undoes the campaign start by hand. The aircraft types are scaled last, with the
    // saved difficulty, because the campaign was begun with kDifficultyEasy.
    game.EmptySoldierPool();
    game.ready = wasReady;
    game.difficulty = difficulty;
    game.shownHints = hints;
    game.campaignId = campaignId;
    game.timeLocked = false;
    game.ScaleAircraftTypesForDifficulty(difficulty);
}

TEST_F(EarthViewModeTest, EscapeLeavesAChosenCourseOrABaseSiteButNotTheFirstBasesSite)
{
    GameShell& shell = GetGameShell();
    m_view->ToggleBuildBaseMode();
    ASSERT_TRUE(m_view->IsBuildBaseMode());
    SwitchScreen();
    EXPECT_TRUE(m_view->IsBuildBaseMode()) << "the first base must be placed";
    // With no base the key may open other windows instead of ending the mode. They are popped
    // until the map's page is on top, which requires the page to be somewhere in the stack.
    while (m_manager->GetTopModal() != m_page)
        m_manager->PopModal();

    // One base is all that changes between the two halves, so it alone accounts for the different
    // outcome.
    AddBase(1000, 1000, 0);
    SwitchScreen();
    EXPECT_FALSE(m_view->IsBuildBaseMode());
    EXPECT_EQ(m_manager->GetTopModal(), m_page) << "leaving the mode is all Escape did";

    Airplane* flying = Launch(false, TVec2(600.0f, 600.0f), "base");
    // RedirectAircraft takes its aircraft from this id and closes the open dialog before it enters
    // waypoint mode. The id is reset at the end of the test because the shell keeps it.
    shell.notifyAircraftId = flying->id;
    shell.dialogOpen = true;
    RedirectAircraft(shell);
    EXPECT_FALSE(shell.dialogOpen);
    ASSERT_TRUE(m_view->IsWaypointMode());
    EXPECT_EQ(m_view->GetChosenAircraft(), flying);
    SwitchScreen();
    EXPECT_FALSE(m_view->IsWaypointMode());
    EXPECT_EQ(m_manager->GetTopModal(), m_page);
    shell.notifyAircraftId = 0;
}

TEST_F(EarthViewModeTest, TheTextsUnderTheMouseNameThePointAndTheRegionsStanding)
{
    // The view writes into text windows that it finds by name, so they have to exist under exactly
    // these names before the mouse moves.
    std::map<std::string, TText*> texts;
    for (const char* name : {"maplocation", "bgtextheader", "bgtextstats", "bgtextvalue"})
        texts[name] =
            Make(new TText, std::string("{ name = '") + name + "', x = 0, y = 0, w = 200, h = 60 }");
    Game& game = GetGameShell().game;
    // The whole region is saved by value, since three of its fields are changed below, and it is
    // put back in the last line.
    const FundingRegion saved = game.continents[0];
    game.continents[0].monthEndRelation = 200.0f; // the starting relation: average
    // The relation is put at the cap, as a multiple of the starting value, which gives the line
    // "At its highest". The month-end relation is judged separately and gives "Average".
    game.continents[0].relation = 200.0f * GetGameShell().config.relationsCap;
    game.continents[0].tally = 1234;
    const TPoint point(400, 200);
    m_view->OnMouseMove(point);
    const TPoint map = m_view->ScreenToMap(point);
    // The coordinates are padded with zeros to four digits, so 57 would appear as 0057.
    EXPECT_EQ(texts["maplocation"]->GetText(), str::Format("X: %04d, Y: %04d", map.x, map.y));
    EXPECT_EQ(texts["bgtextheader"]->GetText(), GetLocalizedText("NA"));
    EXPECT_EQ(texts["bgtextvalue"]->GetText(), str("Average<br/>") +
                                                   FormatMoney(game.GetRegionLastFunding(0)) +
                                                   "<br/>At its highest<br/>1,234");

    // The point lies five pixels above the view: there is no map coordinate to name, so dashes are
    // shown and the general header replaces the region's name.
    m_view->OnMouseMove(TPoint(400, -5));
    EXPECT_EQ(texts["maplocation"]->GetText(), str("X: ----, Y: ----"));
    EXPECT_EQ(texts["bgtextheader"]->GetText(), GetLocalizedText("KEYINFORMATION"));

    AddBase(10, 10, 0);
    m_view->ToggleBuildBaseMode();
    // The same point as before now shows the price of a new base, so the mode, not the place,
    // decides what the texts say.
    m_view->OnMouseMove(point);
    EXPECT_EQ(texts["bgtextheader"]->GetText(), GetLocalizedText("BaseConstructionHeader"));
    EXPECT_EQ(texts["bgtextvalue"]->GetText(), FormatMoney(GetGameShell().config.newBaseCost));
    game.continents[0] = saved;
}

// --- the marker windows ---

TEST_F(EarthViewMarkerTest, TheStatisticsShowOnlyAboveTheDetailZoom)
{
    Airplane* crashed = Launch(true, TVec2(900.0f, 600.0f));
    Post(new AddCrashSiteUI(crashed->id));
    Deliver();
    TWindow* site = Markers("cs:").at(0);
    TWindow* stats = site->FindChild("stats", 1);
    ASSERT_NE(stats, nullptr);
    GameConfig& config = GetGameShell().config;
    // The limit is exclusive. At a zoom equal to it the statistics are hidden; with the limit at
    // 99 per cent of the zoom they appear. The flag is updated inside Draw, so each change needs a
    // drawing before it can be checked.
    config.baseDetailZoom = m_view->GetZoom();
    site->Draw();
    EXPECT_FALSE(stats->GetFlags() & TWindow::kFlagVisible);
    config.baseDetailZoom = m_view->GetZoom() * 0.99f;
    site->Draw();
    EXPECT_TRUE(stats->GetFlags() & TWindow::kFlagVisible);
}

TEST_F(EarthViewMarkerTest, ANameLabelSitsInABackgroundSixPixelsWiderThanItsText)
{
    Airplane* ufo = Launch(true, TVec2(1000.0f, 1000.0f));
    Post(new AddUFOUI(ufo->id));
    Deliver();
    TWindow* marker = Markers("ufo:").at(0);
    TText* name = CastToTText(marker->FindChild("name", 1));
    TWindow* background = marker->FindChild("namebg", 1);
    ASSERT_NE(name, nullptr);
    ASSERT_NE(background, nullptr);
    const TRect text = name->GetTextRect();
    // For a text 50 pixels wide the background is 56 wide and reaches from x 26 to 82, while the
    // label stays 50 wide and reaches from 28 to 78. That leaves two pixels on the left and four
    // on the right.
    EXPECT_EQ(background->GetWidth(), text.right - text.left + 6);
    EXPECT_EQ(background->GetHeight(), text.bottom - text.top);
    EXPECT_EQ(name->GetWidth(), background->GetWidth() - 6);
    // The script places both at x 26.
    EXPECT_EQ(name->GetRect().left, 28);
    EXPECT_EQ(background->GetRect().left, 26);
}

TEST_F(EarthViewMarkerTest, TheInterceptorStatisticsShowTheLowestFuelOfTheGroup)
{
    Airplane* leader = Launch(false, TVec2(600.0f, 600.0f), "base");
    leader->maxFuel = 1000.0f;
    // 379 of 1000 is 37.9 per cent and is shown as 37, so the fraction is cut off, not rounded. A
    // craft flying alone gets the fuel line without a name.
    leader->fuel = 379.0f;
    EXPECT_EQ(InterceptorDisplay::StatsText(*leader), str("Fuel: 37%"));
    Airplane* member = MakeCraft(false, TVec2(600.0f, 600.0f), "base");
    member->maxFuel = 1000.0f;
    // The member has 12.5 per cent, shown as 12. It is lower than the leader's 37, so it is the
    // figure given for the whole group.
    member->fuel = 125.0f;
    GetGameShell().game.flightControl.GetFlight(leader).squadron.push_back(member);
    // The text is copied into a std::string here, so the searches below do not depend on how long
    // the returned str lives.
    const std::string text = InterceptorDisplay::StatsText(*leader).CStr();
    EXPECT_NE(text.find(leader->GetDisplayName().CStr()), std::string::npos);
    EXPECT_NE(text.find(member->GetDisplayName().CStr()), std::string::npos);
    EXPECT_NE(text.find("Fuel: 12%"), std::string::npos);
}

TEST_F(EarthViewMarkerTest, ATransferShowsItsBaseOnlyWithinTenMapUnitsOfItsFirstWaypoint)
{
    AddBase(1000, 1000, 0)->name = "Depot";
    Airplane* ferry = Launch(false, TVec2(600.0f, 600.0f), "base");
    ferry->status = Airplane::kTransferring;
    FlightControl::Flight& flight = GetGameShell().game.flightControl.GetFlight(ferry);
    // The waypoint is 10.5 units from the depot at x 1000, just too far, so no base is named. At
    // 1009 the distance is 9 and the base is found.
    flight.route.push_back({TVec2(1010.5f, 1000.0f), 0.0f});
    EXPECT_TRUE(InterceptorDisplay::StatsText(*ferry).IsEmpty()) << "the text shown stays";
    flight.route[0].point = TVec2(1009.0f, 1000.0f);
    EXPECT_EQ(InterceptorDisplay::StatsText(*ferry), str("Transfer to Depot"));
}

TEST_F(EarthViewMarkerTest, ACityUnderTerrorStaysNamedWhenZoomedOut)
{
    std::vector<City>& cities = GetGameShell().game.cities;
    // The list is emptied so that the city under test is the single one and index 0 is sure to be
    // it.
    cities.clear();
    cities.emplace_back();
    cities[0].name = "Harbour";
    auto* marker = Make(new CityDisplay, "{ name = 'city:Harbour', x = 0, y = 0, w = 40, h = 16 }");
    marker->SetValues("Harbour", "Coast", 0, m_view);
    // Level 0 is the zoomed-out level, at which an ordinary city is hidden.
    marker->SetDetailLevel(0);
    EXPECT_FALSE(marker->GetFlags() & TWindow::kFlagVisible);
    int fakeMission = 0;
    // The mission is a non-null address and nothing more: there is no Mission object behind it, so
    // code run by this test may compare the pointer but must not read through it.
    cities[0].terrorMission = reinterpret_cast<AlienMission::Mission*>(&fakeMission);
    marker->SetDetailLevel(0);
    // The level asked for was 0 again, but the mission raises it to 1, and the name stays visible.
    EXPECT_EQ(marker->GetDetailLevel(), 1);
    EXPECT_TRUE(marker->GetFlags() & TWindow::kFlagVisible);
    // The pointer refers to a local variable, so it has to be cleared before the test returns.
    cities[0].terrorMission = nullptr;
}

TEST(UFODisplayTypeTest, TheTypeNameIsTheLastPartOfTheKeyAndMediumBeforeACraft)
{
    EXPECT_EQ(UFODisplay::TypeNameOf("airplane.alien.fighter"), str("fighter"));
    EXPECT_EQ(UFODisplay::TypeNameOf("corvette"), str("corvette"));
    // A key ending in a dot has an empty last part, and the result is empty too; it does not fall
    // back to the part before.
    EXPECT_EQ(UFODisplay::TypeNameOf("a.b."), str(""));
    UFODisplay display;
    EXPECT_EQ(display.GetTypeName(), str("Medium"));
}

// In waypoint mode a click on an event's marker sends the chosen aircraft to the event, and the mode ends;
// otherwise the map centres on it.
TEST_F(EarthViewMarkerTest, AnEventMarkerClickedInWaypointModeIsTheChosenAircraftsNewCourse)
{
    Airplane* flying = Launch(false, TVec2(3000.0f, 1000.0f), "Home");
    auto* marker = new EventMarker;
    marker->Setup(TPoint(3500, 1200), GetGameShell().config.eventMarkerSize, "Event", 0);
    m_view->AddChild(marker, true);
    // The marker was added by hand and not through a message, so its position is worked out by
    // this call.
    marker->UpdatePosition(*m_view);
    m_view->EnterWaypointMode(flying, {});
    // The handler is called directly with a point inside the marker, and true means that it took
    // the click.
    EXPECT_TRUE(marker->OnMouseDown(TPoint(1, 1)));
    const FlightControl::Flight& flight = GetGameShell().game.flightControl.GetFlight(flying);
    // One point in the route means that the event became the course itself; its coordinates are
    // the event's map position, not the position of the click.
    ASSERT_EQ(flight.route.size(), 1u);
    EXPECT_EQ(flight.route.back().point, TVec2(3500.0f, 1200.0f));
    EXPECT_EQ(flight.order, FlightControl::kOrderFly);
    EXPECT_FALSE(m_view->IsWaypointMode());
}

// --- the marker chooser ---

// The mode test with the screen scripts' main loop running, so that the chooser's script opens a modal.
class MarkerChooserTest : public EarthViewModeTest
{
protected:
    void SetUp() override
    {
        // The page and bar come first, then the game's functions and the flag, and the main loop
        // script last, so that it finds them all when it runs.
        EarthViewModeTest::SetUp();
        BindGameLuaFunctions(GetGameShell(), Script()->GetLuaState());
        Lua("gNoGeoscapeScreen = true");
        Lua("return dofile('scripts/mainloop.lua')");
    }
    std::string TopModal() const
    {
        // Without a modal window the name is empty, which is unequal to any window's name a test
        // asks about.
        const TModalWindow* top = m_manager->GetTopModal();
        return top ? top->GetName().CStr() : "";
    }
    // The messages are delivered and the closed windows destroyed, as after a frame's events.
    void Settle()
    {
        // Delivering comes first because handling a message may close further windows, and these
        // are then destroyed in the same call.
        Deliver();
        m_manager->DestroyPending();
    }
};

// A marker action that notes how the geoscape stood when it ran, and may open a dialog that locks time.
class NotingMarkerAction : public EarthView::EarthViewButtonAction
{
public:
    NotingMarkerAction(EarthView* view, bool lockTime) : EarthViewButtonAction(view), m_lockTime(lockTime) {}
    void Activate(TButton* button) override
    {
        // What the action saw is recorded before it locks time itself; the other order would
        // record its own lock.
        ranWith = button;
        lockedWhenRun = GetGameShell().game.timeLocked;
        if (TModalWindow* top = GetWindowManager()->GetTopModal())
            modalWhenRun = top->GetName().CStr();
        if (m_lockTime)
            GetGameShell().game.LockTime();
    }
    // These are static so that a test can read them without holding the action, and they are
    // therefore shared by all instances. Tests clear ranWith before a run. lockedWhenRun starts as
    // true, so an action that never ran cannot pass for one that ran unlocked.
    static inline TButton* ranWith = nullptr;
    static inline bool lockedWhenRun = true;
    // This is written when some modal is on top; with none it keeps its earlier value.
    static inline std::string modalWhenRun;

private:
    bool m_lockTime;
};

TEST_F(MarkerChooserTest, TheSecondOfThreeMarkersRunsAfterTheChooserClosedAndADialogItOpensKeepsTimeLocked)
{
    std::vector<Airplane*> craft;
    // One unit between neighbours makes all three markers overlap, so the chooser has to offer all
    // of them.
    for (float x : {3000.0f, 3001.0f, 3002.0f})
        craft.push_back(Launch(false, TVec2(x, 1000.0f), "base"));
    for (Airplane* airplane : craft)
        Post(new AddInterceptorUI(airplane->id));
    Deliver();
    const auto button = [&](const Airplane* airplane)
    { return CastToTButton(m_view->FindChild(airplane->GetMarkerName(), 1)->FindChild("button", 1)); };
    // Each button's action is replaced by a noting one, and the second craft's alone locks time,
    // as an action that opens a dialog would.
    for (Airplane* airplane : craft)
        m_view->SetButtonAction(*button(airplane), new NotingMarkerAction(m_view, airplane == craft[1]));
    NotingMarkerAction::ranWith = nullptr;
    // Time runs at the start, so the lock found after the click has to be the chooser's.
    GetGameShell().game.timeLocked = false;

    m_view->HandleButtonClick(button(craft[0]));
    ASSERT_EQ(TopModal(), "buttonlistWnd");
    EXPECT_TRUE(GetGameShell().game.timeLocked);
    auto* chooser = dynamic_cast<ButtonChooser*>(
        m_manager->GetTopModal()->FindChild("buttonlist", TWindow::kUnlimitedDepth));
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->GetChoices().size(), 3u);
    TWindow* background = chooser->FindChild("backgroundimage", TWindow::kUnlimitedDepth);
    // The entries are child windows named by their index in the list of choices, so "1" is the
    // second marker.
    TButton* second = CastToTButton(background->FindChild("1", 1));
    ASSERT_NE(second, nullptr);
    // With whole pixels this means that the second entry's top is at or below the first one's
    // bottom: they may touch but not overlap.
    EXPECT_GT(second->GetRect().top, CastToTButton(background->FindChild("0", 1))->GetRect().bottom - 1)
        << "the entries are stacked";
    EXPECT_GE(background->GetHeight(), 3 * second->GetHeight());
    for (size_t index = 0; index < chooser->GetChoices().size(); ++index)
    {
        // The bundled entry is described without a label: it is given its marker's name.
        auto* entry = CastToTiledButton(background->FindChild(std::to_string(index).c_str(), 1));
        ASSERT_NE(entry, nullptr);
        // The label is a child of the image for the normal state, not of the button, so the image
        // has to be fetched first.
        TWindow* image = entry->GetStateImage(TButton::kStateNormal);
        TWindow* label = image ? image->FindChild("label", 1) : nullptr;
        ASSERT_NE(dynamic_cast<TText*>(label), nullptr) << "entry " << index;
        EXPECT_EQ(dynamic_cast<TText*>(label)->GetText(), chooser->GetChoices()[index].second) << "entry " << index;
    }

    // The entry's action is executed directly, without mouse events. By the time the marker's own
    // action runs, the chooser is off the top and its lock has been lifted.
    second->GetAction()->Execute(second);
    EXPECT_EQ(NotingMarkerAction::ranWith, button(craft[1]));
    EXPECT_FALSE(NotingMarkerAction::lockedWhenRun) << "time is unlocked before the action";
    EXPECT_NE(NotingMarkerAction::modalWhenRun, "buttonlistWnd");
    Settle();
    EXPECT_NE(TopModal(), "buttonlistWnd");
    // The chooser's windows are destroyed in Settle, after the action has locked time. An unlock
    // at that late point would set time running under the new dialog.
    EXPECT_TRUE(GetGameShell().game.timeLocked) << "the chooser's end leaves the new dialog's lock alone";
}

TEST_F(MarkerChooserTest, ClosingTheChooserWithoutAChoiceUnlocksTimeAndAGoneMarkerIsNotRun)
{
    std::vector<Airplane*> craft;
    for (float x : {3000.0f, 3001.0f})
        craft.push_back(Launch(false, TVec2(x, 1000.0f), "base"));
    for (Airplane* airplane : craft)
        Post(new AddInterceptorUI(airplane->id));
    Deliver();
    TButton* first = CastToTButton(m_view->FindChild(craft[0]->GetMarkerName(), 1)->FindChild("button", 1));
    GetGameShell().game.timeLocked = false;

    m_view->HandleButtonClick(first);
    ASSERT_EQ(TopModal(), "buttonlistWnd");
    // The chooser is closed from outside, with no entry picked, so it has to give back its time
    // lock by itself.
    m_manager->DoPopModal("buttonlistWnd");
    Settle();
    EXPECT_NE(TopModal(), "buttonlistWnd");
    EXPECT_FALSE(GetGameShell().game.timeLocked);

    // The chooser is opened a second time for the other case: a choice whose marker has vanished
    // in the meantime.
    m_view->HandleButtonClick(first);
    ASSERT_EQ(TopModal(), "buttonlistWnd");
    auto* chooser = dynamic_cast<ButtonChooser*>(
        m_manager->GetTopModal()->FindChild("buttonlist", TWindow::kUnlimitedDepth));
    ASSERT_NE(chooser, nullptr);
    // The noting action is set while the chooser is already open, so running entry 0 would leave a
    // trace in ranWith.
    m_view->SetButtonAction(*first, new NotingMarkerAction(m_view, false));
    NotingMarkerAction::ranWith = nullptr;
    TWindow* marker = m_view->FindChild(craft[0]->GetMarkerName(), 1);
    // The marker is taken off the map while the chooser still lists its button. Choose therefore
    // has to check that the marker is still there before it runs anything.
    m_view->RemoveChild(marker);
    m_manager->SafeDestroyWindow(marker);
    chooser->Choose(0);
    EXPECT_EQ(NotingMarkerAction::ranWith, nullptr);
    // Even a choice that runs nothing has to end the chooser's time lock.
    EXPECT_FALSE(GetGameShell().game.timeLocked);
}

} // namespace
} // namespace EarthViewMarkersTestFile
} // namespace Skarvelans
