/*
 * Checks the intercept dialog on a shell with its scripts running: which aircraft it lists and in
 * what order, which suit a target, what a selection may hold and what a launch leaves in the
 * flight control. A test fills the campaign through the fixture's helpers, opens the dialog for a
 * craft, city, alien base or waypoint, clicks rows and buttons, and reads the outcome back from
 * the windows and the campaign. The tests share the one campaign of GetGameShell(), so SetUp keeps
 * a copy of the cities and TearDown empties or restores the lists that were filled. A few tests
 * call the range, readiness and markup functions directly, without a dialog.
 */
#include "game/geoscape/InterceptDialog.h"

#include "engine/ui/TMessageListener.h"
#include "engine/ui/TText.h"
#include "game/airtraffic/FlightControl.h"
#include "game/geoscape/AddInterceptorUI.h"
#include "game/geoscape/CrashDiscovery.h"
#include "game/geoscape/InterceptorListMenuItem.h"
#include "game/geoscape/MakeOutlineMarkup.h"
#include "game/model/AircraftType.h"
#include "game/model/Airplane.h"
#include "game/model/Base.h"
#include "game/model/City.h"
#include "game/model/Soldier.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/NotificationFunctions.h"
#include "game/shell/ShellFlags.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/shell/ShellScriptFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

namespace Skarvelans
{
namespace InterceptDialogTestFile
{
namespace
{

// Craft adds the size of m_craft after the push, so the first aircraft of a test gets 61001, the
// second 61002 and so on.
constexpr int32_t kFirstCraftId = 61000;
// km/h and km: a fighter flies half its range (2000 km) in two hours.
constexpr int32_t kFighterSpeed = 1000;
constexpr int32_t kFighterRange = 4000;
// Slower than a fighter, so with the default speeds a dropship would sort last by speed alone; a
// test that means to show that the kind counts first has to slow a fighter below this.
constexpr int32_t kDropshipSpeed = 800;
constexpr int32_t kHull = 100;

// The bundled intercept dialog on the shell with its scripts running: bases and aircraft of the test's own
// in the shell's campaign, a UFO in flight and strings of the test. The campaign is put back afterwards.
class InterceptDialogTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        AddFile("test/intercept-strings.xml",
                "<Workbook>\n" + StringRow("InterceptDialog.OutOfRange", "Too far") +
                    StringRow("Waypoint", "Marked point") + StringRow("AlienBase", "Hive") +
                    StringRow("city.testville", "Testville") + "</Workbook>\n");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/intercept-strings.xml"));
        m_fighterType.name = "fighter";
        m_fighterType.topSpeed = kFighterSpeed;
        m_fighterType.range = kFighterRange;
        m_fighterType.hitPoints = kHull;
        m_fighterType.soldiers = 0;
        m_fighterType.superheavyWeapons = 0;
        // Copied only after the fighter's fields are set: range, hull points and the zero
        // superheavy weapons carry over, and just the name, speed and seats are replaced below.
        m_dropshipType = m_fighterType;
        m_dropshipType.name = "dropship";
        m_dropshipType.topSpeed = kDropshipSpeed;
        m_dropshipType.soldiers = 8;
        m_ufoType.name = "ufo";
        GameShell& shell = GetGameShell();
        // A copy, since tests append cities to the campaign's own list; TearDown assigns it back
        // whole.
        m_savedCities = shell.game.cities;
        shell.game.ready = true;
        m_bar->SetFlags(m_bar->GetFlags() | KW50::TWindow::kFlagShownBits);
        g_clickInvalid = false;
    }
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        // The dialog goes before the campaign it lists.
        while (m_manager->GetTopModal() && TopModal() == "interceptdialog")
            Pop();
        // Flights hold plain pointers to the aircraft, so they are emptied before the aircraft are
        // deleted further down.
        shell.game.flightControl.flights.clear();
        shell.game.alienCorporations.alienBases.clear();
        shell.game.cities = m_savedCities;
        for (Base* base : shell.game.corporation.bases)
        {
            // The soldiers that Dropship made belong to their base's list and are deleted through
            // it. The wounded list refers to the same soldiers and is only cleared.
            for (Soldier* soldier : base->soldiers)
                delete soldier;
            base->soldiers.clear();
            base->wounded.clear();
            // Only cleared, not deleted: m_craft owns the aircraft, including the UFOs, which are
            // in no base's list, and a test may have taken one out of its base.
            base->airplanes.clear();
            delete base;
        }
        shell.game.corporation.bases.clear();
        for (Airplane* craft : m_craft)
            delete craft;
        AirplaneRegistry().Clear();
        shell.notifyX = 0;
        shell.notifyY = 0;
        shell.dialogOpen = false;
        g_clickInvalid = false;
        // Deleted here only if the manager still had the listener and gave it up. The recorder is
        // null in tests that never called Recorder().
        if (m_recorder && m_manager->RemoveMessageListener(m_recorder))
            delete m_recorder;
        ShellScriptTest::TearDown();
    }

    Base& AddBase(const char* name, float x, float y)
    {
        // Coordinates are cut to whole map pixels: London's x of about 4089.7 becomes 4089. A test
        // that needs the exact distance to a base should start from base.position, not from the
        // numbers it passed in.
        auto* base = new Base(KW50::TPoint(static_cast<int32_t>(x), static_cast<int32_t>(y)), name, "Europe");
        GetGameShell().game.corporation.bases.push_back(base);
        return *base;
    }
    Airplane* Craft(AircraftType& type, const char* name, Base* base)
    {
        m_craft.push_back(new Airplane(type, nullptr, 0.0f, 1.0f));
        Airplane* craft = m_craft.back();
        // The registry entry has to go while the aircraft still has the id it was made with; after
        // the next line that id is lost and the old entry could no longer be named.
        AirplaneRegistry().Unregister(craft->id, craft);
        craft->id = kFirstCraftId + static_cast<int32_t>(m_craft.size());
        AirplaneRegistry().Register(craft->id, craft);
        craft->callsign = name;
        craft->displayName = name;
        craft->hull = static_cast<float>(kHull);
        if (base)
        {
            // The tie between base and aircraft is kept on both sides, the base's name in the
            // aircraft and the aircraft in the base's list, and the aircraft stands at the base's
            // position. Without a base, as for a UFO, the caller sets the position.
            craft->homeBase = base->name;
            craft->position =
                KW50::TVec2(static_cast<float>(base->position.x), static_cast<float>(base->position.y));
            base->airplanes.push_back(craft);
        }
        return craft;
    }
    Airplane* Fighter(const char* name, Base& base) { return Craft(m_fighterType, name, &base); }
    // A dropship with a soldier aboard unless asked for an empty one.
    Airplane* Dropship(const char* name, Base& base, bool crewed = true)
    {
        Airplane* dropship = Craft(m_dropshipType, name, &base);
        if (crewed)
        {
            auto* soldier = new Soldier;
            // The soldier is tied to the dropship by name, not by pointer, so the dropship must
            // have its final name by now. The seat count is kept apart from this and has to be
            // raised as well.
            soldier->aircraftName = dropship->GetName();
            base.soldiers.push_back(soldier);
            dropship->seatsUsed = 1;
        }
        return dropship;
    }
    // An alien craft in flight at the point; landed when asked.
    Airplane* Ufo(float x, float y, bool landed = false)
    {
        // Each UFO gets the same callsign; a test with two of them renames one if it wants to tell
        // them apart by the dialog's title.
        Airplane* ufo = Craft(m_ufoType, "UFO-61", nullptr);
        ufo->position = KW50::TVec2(x, y);
        ufo->altitude = landed ? 0.0f : 5000.0f;
        FlightControl& flights = GetGameShell().game.flightControl;
        // A landed craft gets a flight too, and it must exist before its order can be changed to
        // landed. Altitude and order are set together so that both tell the same story.
        flights.AddMissionFlight(ufo->position, ufo, nullptr);
        if (landed)
            flights.GetFlight(ufo).order = FlightControl::kOrderLanded;
        return ufo;
    }

    // Looked up afresh at each call and null when the top modal is not the intercept dialog, which
    // is how a test sees that the dialog has closed. The helpers below search the same top modal.
    InterceptDialog* Dialog() const { return CastToInterceptDialog(FindInTopModal("interceptframe")); }
    ListControl* List() const { return CastToListControl(FindInTopModal("airplanelist")); }
    KW50::TWindow* Launch() const { return FindInTopModal("launch"); }
    // Enabled means shown here: the only thing read is the button's kFlagShown bit.
    bool LaunchEnabled() const { return (Launch()->GetFlags() & KW50::TWindow::kFlagShown) != 0; }
    std::string Title() const
    {
        const auto* title = static_cast<KW50::TText*>(FindInTopModal("target"));
        return title->GetText().CStr();
    }
    // The list's rows top first: an aircraft row by its name, a gap row as "".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> names;
        for (KW50::TWindow* row : List()->GetRows())
            names.push_back(CastToInterceptorListMenuItem(row) ? row->GetName().CStr() : "");
        return names;
    }
    std::vector<std::string> EligibleRows() const
    {
        std::vector<std::string> names;
        // Gap rows fail the cast and are skipped, so the names come out in list order without
        // blanks.
        for (KW50::TWindow* row : List()->GetRows())
            if (const InterceptorListMenuItem* item = CastToInterceptorListMenuItem(row);
                item && item->IsEligible())
                names.push_back(row->GetName().CStr());
        return names;
    }
    std::vector<std::string> Selection() const
    {
        std::vector<std::string> names;
        for (const KW50::str& name : List()->GetSelection())
            names.push_back(name.CStr());
        return names;
    }
    // A click on the row as the list makes it; true when it was refused.
    bool Click(const char* row)
    {
        // Cleared first so that a refusal can only come from this click. False does not prove that
        // the row is now selected: a second dropship is dropped from the selection without a
        // refusal, so tests check Selection() as well.
        g_clickInvalid = false;
        List()->SelectItem(row);
        return g_clickInvalid;
    }
    // The cell texts of the row, column by column.
    std::vector<std::string> Cells(const char* row) const
    {
        std::vector<std::string> texts(InterceptorListMenuItem::kCellCount);
        KW50::TWindow* item = List()->FindChild(row, KW50::TWindow::kUnlimitedDepth);
        for (KW50::TWindow* child : item->GetChildren())
        {
            // A cell is matched to its column by its left edge, not by its place among the
            // children. A column without a matching cell stays an empty text. Column 0 holds the
            // aircraft's name, 1 its base and 2 the flight time.
            const auto* cell = static_cast<KW50::TText*>(child);
            for (int32_t column = 0; column < InterceptorListMenuItem::kCellCount; ++column)
                if (cell->GetRect().left == List()->GetColumns()[static_cast<size_t>(column)].x)
                    texts[static_cast<size_t>(column)] = cell->GetText().CStr();
        }
        return texts;
    }
    // Hears the messages and passes them on, so that a button's close still reaches its dialog.
    class PassingRecorder : public KW50::TMessageListener
    {
    public:
        bool OnMessage(KW50::TMessage* message) override
        {
            types.push_back(message->GetType());
            // False lets the message go on to the other listeners and the dialog; true would keep
            // the launch button's press from closing it.
            return false;
        }
        std::vector<int32_t> types;
    };
    PassingRecorder& Recorder()
    {
        // Made at the first call, so it hears only what is sent from then on. A test calls
        // Recorder() once before the press it wants to hear.
        if (!m_recorder)
        {
            m_recorder = new PassingRecorder;
            m_manager->AddMessageListener(m_recorder);
        }
        return *m_recorder;
    }
    // As a frame does: the button's messages are delivered and the closed windows destroyed.
    void Press(const char* button)
    {
        static_cast<KW50::TButton*>(FindInTopModal(button))->Click();
        m_manager->ProcessMessages();
        m_manager->DestroyPending();
    }
    void Pop()
    {
        // Takes the dialog away without any of its buttons, a third way out besides close and
        // launch.
        m_manager->PopModal();
        m_manager->DestroyPending();
    }

    AircraftType m_fighterType;
    AircraftType m_dropshipType;
    AircraftType m_ufoType;
    std::vector<Airplane*> m_craft;
    std::vector<City> m_savedCities;
    PassingRecorder* m_recorder = nullptr;
    ScopedCurrentGame m_current{GetGameShell().game};
};

TEST(MakeOutlineMarkupTest, WrapsTheTextInTheColoursHexBytesWithoutAlphaAndTheSize)
{
    // The bytes 0a, ff, 00 keep their leading zeros and come out in lower case; the alpha byte 80
    // does not appear.
    EXPECT_STREQ(MakeOutlineMarkup("Lancer", KW50::TColor32(0x0a, 0xff, 0x00, 0x80), 2).CStr(),
                 "<outline color='0aff00' size='2'>Lancer</outline>");
}

// The UFO is at (1000, 200). Near is 50 pixels away, North and South 100 each and so in the order
// they were added, and East 8184 - 8100 + 1000 = 1084 round the edge instead of 7100 straight
// across.
TEST_F(InterceptDialogTest, BasesAreListedNearestFirstWithEqualDistancesInTheOrganisationsOrder)
{
    Airplane* ufo = Ufo(1000.0f, 200.0f);
    Base& north = AddBase("North", 1000.0f, 100.0f);
    Base& south = AddBase("South", 1000.0f, 300.0f);
    // Across the map's edge: nearer than it looks.
    Base& east = AddBase("East", 8100.0f, 200.0f);
    Base& near = AddBase("Near", 1050.0f, 200.0f);
    // The nearest base of all, one pixel away, but without aircraft: it must add neither a row nor
    // a gap.
    AddBase("Empty", 1001.0f, 200.0f);
    Fighter("N-fighter", north);
    Fighter("S-fighter", south);
    Fighter("E-fighter", east);
    // Dropships after interceptors, faster first, equal speeds by display name; transfers are left out.
    Dropship("Near-drop", near);
    // At 500 this fighter is slower than the dropship's 800 and still comes before it, so the kind
    // is compared before the speed. Near-b is added ahead of Near-a to show that the name, not the
    // order of adding, settles equal speeds.
    Fighter("Near-slow", near)->topSpeed = 500.0f;
    Fighter("Near-b", near);
    Fighter("Near-a", near);
    Fighter("Near-away", near)->status = Airplane::kTransferring;

    ShowInterceptDialog(ufo);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Title(), "UFO-61");
    // Four blank rows follow each base that has aircraft, the last one included: 4 aircraft, then
    // three times 4 blanks and 1 aircraft, then 4 blanks make 23 rows.
    const std::vector<std::string> gap(4, "");
    std::vector<std::string> expected = {"Near-a", "Near-b", "Near-slow", "Near-drop"};
    for (const char* name : {"N-fighter", "S-fighter", "E-fighter"})
    {
        expected.insert(expected.end(), gap.begin(), gap.end());
        expected.push_back(name);
    }
    expected.insert(expected.end(), gap.begin(), gap.end());
    EXPECT_EQ(Rows(), expected);
    EXPECT_FALSE(LaunchEnabled());
    EXPECT_EQ(Dialog()->GetTargetCraft(), ufo);
}

TEST_F(InterceptDialogTest, FlightTimeIsShownWithinHalfTheRangeAndOutOfRangeBeyond)
{
    Base& base = AddBase("Home", 0.0f, 0.0f);
    Airplane* craft = Fighter("Lancer", base);
    // Speed and fuel are set on the aircraft and take precedence over its type: half of 500 gives
    // a reach of 250 km. With the type's 1000 km/h the first case would read 0:12.
    craft->topSpeed = 100.0f;
    craft->maxFuel = 500.0f;
    struct Case
    {
        float km;
        const char* text;
        bool eligible;
    };
    // Minutes are cut, not rounded: 212.5 km at 100 km/h is 2 h 7.5 min and reads 2:07. The limit
    // itself still counts as in range, so 250 km passes and 250.01 does not.
    const Case cases[] = {
        {212.5f, "2:07", true}, {250.0f, "2:30", true}, {100.0f, "1:00", true}, {250.01f, "Too far", false}};
    for (const Case& c : cases)
    {
        EXPECT_STREQ(FlightTimeText(*craft, c.km).CStr(), c.text) << c.km;
        EXPECT_EQ(IsEligibleFor(*craft, false, false, c.km), c.eligible) << c.km;
    }
}

// Away from the equator the map draws east and west wider than they are: the dialog counts the km the
// aircraft flies at the way's latitude, not the map's pixels at the equator's scale.
TEST_F(InterceptDialogTest, RangeAndFlightTimeCountTheKmOfTheWayAtItsLatitude)
{
    // The map point of a place on the standard 8184 x 4092 map.
    const auto x = [](double lon) { return static_cast<float>((lon + 180.0) / 360.0 * 8184.0); };
    const auto y = [](double lat) { return static_cast<float>((90.0 - lat) / 180.0 * 4092.0); };
    {
        // A craft landed near Moscow, some 2 500 km from a base in London: a 1 400 km/h dropship needs
        // about an hour and three quarters, not the three hours of the map's pixels.
        Base& london = AddBase("London", x(-0.1), y(51.5));
        Airplane* dropship = Dropship("Carrack", london);
        dropship->topSpeed = 1400.0f;
        // Half of this is 4500 km, more than even the roughly 4200 km that pixels at the equator's
        // scale would give. The aircraft is in range either way, so this block tests the time
        // alone.
        dropship->maxFuel = 9000.0f;
        ShowInterceptDialog(Ufo(x(37.6), y(55.75), true));
        ASSERT_NE(Dialog(), nullptr);
        // With minutes cut, 1:48 at 1400 km/h stands for a way of 2520 to about 2543 km.
        EXPECT_EQ(Cells("Carrack")[2], "<outline color='000000' size='1'>1:48</outline>");
        EXPECT_EQ(EligibleRows(), std::vector<std::string>{"Carrack"});
        Pop();
        // The first UFO's flight goes, but London and its dropship stay in the campaign and are
        // listed again in the next block.
        GetGameShell().game.flightControl.flights.clear();
    }
    {
        // A craft in flight 1 500 km east of a base at 60 degrees north is within half a 5 000 km range.
        Base& north = AddBase("North", x(10.0), y(60.0));
        Airplane* fighter = Fighter("Lancer", north);
        fighter->topSpeed = 2200.0f;
        fighter->maxFuel = 5000.0f;
        const float eastKm = 1500.0f;
        // A pixel at the equator is 40075 / 8184, about 4.9 km, and half that at 60 degrees, whose
        // cosine is 0.5. 1500 km is therefore about 613 pixels; counted at the equator's scale
        // they would be 3000 km, beyond the 2500 km reach.
        const float pixelsEast = eastKm / (40075.0f / 8184.0f) / 0.5f;
        ShowInterceptDialog(Ufo(static_cast<float>(north.position.x) + pixelsEast, y(60.0)));
        ASSERT_NE(Dialog(), nullptr);
        // 1500 km at 2200 km/h takes about 40.9 minutes, cut to 40.
        EXPECT_EQ(Cells("Lancer")[2], "<outline color='000000' size='1'>0:40</outline>");
        // London's crewed dropship is missing here because the target is in flight, which calls
        // for fighters.
        EXPECT_EQ(EligibleRows(), std::vector<std::string>{"Lancer"});
    }
}

// An empty dropship is no use where it must land, but may fly to a point or after a flying craft.
TEST_F(InterceptDialogTest, EachTargetKindMakesItsOwnAircraftEligibleAndAnEmptyDropshipLaunchableOrNot)
{
    Base& base = AddBase("Home", 1000.0f, 1000.0f);
    Fighter("Fighter", base);
    Dropship("Crewed", base);
    Dropship("Empty", base, false);
    Fighter("Flying", base)->status = Airplane::kInAir;
    // A reach of 5 km, while the targets below are tens of kilometres from the base, so this
    // fighter is eligible for none of them.
    Fighter("Far", base)->maxFuel = 10.0f;
    Airplane* flying = Ufo(1010.0f, 1000.0f);
    Airplane* landed = Ufo(1020.0f, 1000.0f, true);
    // Both UFOs start with the same callsign; without a new one the title could not show which of
    // them the dialog was opened for.
    landed->callsign = "UFO-landed";
    GetGameShell().game.cities.push_back(City{});
    // Taken after the push, and no further city is added in this test: growing the list could move
    // the city and leave this reference and the pointer given to the dialog dangling.
    City& city = GetGameShell().game.cities.back();
    city.name = "city.testville";
    city.x = 1000;
    city.y = 1010;
    GetGameShell().game.alienCorporations.alienBases.push_back({990, 1000});

    struct Case
    {
        std::function<void()> open;
        const char* title;
        std::vector<std::string> eligible;
        bool emptyDropshipLaunches;
    };
    // A craft in flight calls for fighters, a landed craft, city or alien base for a crewed
    // dropship, and a waypoint takes either kind, crewed or not. Flying and Far appear in no list,
    // the one for its status and the other for its reach.
    const std::vector<Case> cases = {
        {[&] { ShowInterceptDialog(flying); }, "UFO-61", {"Fighter"}, true},
        {[&] { ShowInterceptDialog(landed); }, "UFO-landed", {"Crewed"}, false},
        {[&] { ShowInterceptDialogForCity(&city); }, "Testville", {"Crewed"}, false},
        {[&] { ShowInterceptDialogForAlienBase(990, 1000); }, "Hive", {"Crewed"}, false},
        {[&] { ShowInterceptDialogForWaypoint(1005, 1005); },
         "Marked point",
         {"Fighter", "Crewed", "Empty"},
         true},
    };
    for (const Case& c : cases)
    {
        c.open();
        ASSERT_NE(Dialog(), nullptr) << c.title;
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(EligibleRows(), c.eligible) << c.title;
        // Being eligible and being clickable are separate: the empty dropship is accepted for each
        // target, even where it is not among the eligible rows. Whether it may go is told by the
        // launch button alone.
        EXPECT_FALSE(Click("Empty")) << c.title;
        EXPECT_EQ(LaunchEnabled(), c.emptyDropshipLaunches) << c.title;
        Pop();
    }
}

TEST_F(InterceptDialogTest, ReadinessFollowsStatusFuelAndHull)
{
    Base& base = AddBase("Home", 0.0f, 0.0f);
    Airplane* craft = Fighter("Lancer", base);
    struct Case
    {
        int32_t status;
        float fuel;
        float hull;
        bool ready;
    };
    const float half = kFighterRange / 2.0f;
    // A ready aircraft passes whatever its fuel and hull. While refuelling it needs half its range
    // in fuel, 2000 but not 1999; while repairing it needs that and half its hull, 50 but not 49.
    // Rearming and flying aircraft fail even with enough of both.
    const Case cases[] = {
        {Airplane::kReady, 0.0f, 1.0f, true},
        {Airplane::kRefuelling, half, kHull, true},
        {Airplane::kRefuelling, half - 1.0f, kHull, false},
        {Airplane::kRepairing, half, kHull / 2.0f, true},
        {Airplane::kRepairing, half, kHull / 2.0f - 1.0f, false},
        {Airplane::kRepairing, 0.0f, kHull, false},
        {Airplane::kRearming, half, kHull, false},
        {Airplane::kInAir, half, kHull, false},
    };
    for (const Case& c : cases)
    {
        // Each case sets all three values, so nothing carries over from the one before.
        craft->status = c.status;
        craft->fuel = c.fuel;
        craft->hull = c.hull;
        EXPECT_EQ(IsReadyToLaunch(*craft), c.ready) << c.status << " " << c.fuel << " " << c.hull;
    }
}

TEST_F(InterceptDialogTest, ASelectionStaysWithOneBaseOneDropshipAndReadyAircraft)
{
    Base& home = AddBase("Home", 1000.0f, 1000.0f);
    Base& other = AddBase("Other", 1100.0f, 1000.0f);
    Fighter("Lead", home);
    Fighter("Wing", home);
    Fighter("Busy", home)->status = Airplane::kRearming;
    Fighter("Stranger", other);
    Dropship("DropA", home);
    Dropship("DropB", home);
    // A waypoint takes fighters and dropships alike, so the kind of target does not get in the way
    // of the selection rules tested here.
    ShowInterceptDialogForWaypoint(1000, 1010);
    ASSERT_NE(Dialog(), nullptr);

    EXPECT_FALSE(Click("Lead"));
    EXPECT_TRUE(LaunchEnabled());
    EXPECT_FALSE(Click("Wing"));
    EXPECT_TRUE(Click("Stranger")) << "an aircraft of another base";
    // The refused click leaves the earlier choice as it was rather than starting a new one at the
    // other base.
    EXPECT_EQ(Selection(), (std::vector<std::string>{"Lead", "Wing"}));
    EXPECT_FALSE(Click("DropA"));
    EXPECT_FALSE(Click("DropB")) << "a second dropship is taken out without a refusal";
    EXPECT_EQ(Selection(), (std::vector<std::string>{"Lead", "Wing", "DropA"}));
    EXPECT_TRUE(LaunchEnabled());

    // The earlier selection is dropped first, so that Busy is refused for its own state and not
    // for anything selected beside it.
    List()->SelectItem("");
    EXPECT_TRUE(Click("Busy")) << "an aircraft that is not ready";
    EXPECT_TRUE(Selection().empty());
    EXPECT_FALSE(LaunchEnabled());
}

TEST_F(InterceptDialogTest, ASuperHeavyAircraftLaunchesAlone)
{
    Base& home = AddBase("Home", 1000.0f, 1000.0f);
    Fighter("Heavy", home)->superheavyWeapons = 1;
    Fighter("Wing", home);
    ShowInterceptDialogForWaypoint(1000, 1010);
    ASSERT_NE(Dialog(), nullptr);

    // The aircraft clicked first stays, whichever of the two it is: a superheavy one admits no
    // companion, and it cannot join a selection that already has an aircraft.
    Click("Heavy");
    Click("Wing");
    EXPECT_EQ(Selection(), std::vector<std::string>{"Heavy"});
    EXPECT_TRUE(LaunchEnabled());
    List()->SelectItem("");
    Click("Wing");
    Click("Heavy");
    EXPECT_EQ(Selection(), std::vector<std::string>{"Wing"});
}

TEST_F(InterceptDialogTest, ALaunchMakesTheFlightItsOrderMarkerAndSquadronAndTheCrewStaysListed)
{
    GameShell& shell = GetGameShell();
    Base& home = AddBase("Home", 1000.0f, 1000.0f);
    Airplane* lead = Fighter("Lead", home);
    Airplane* drop = Dropship("Drop", home);
    Soldier* crew = home.soldiers.front();
    // The same soldier stands in both lists. The launch must take him off the wounded one and keep
    // him in the base's soldiers, which the checks below look at separately.
    home.wounded.push_back(WoundedEntry{crew});
    Airplane* ufo = Ufo(1200.0f, 1000.0f);
    ShowInterceptDialogForWaypoint(1000, 1300);
    ASSERT_NE(Dialog(), nullptr);
    // Lead is clicked first and becomes the flight's leader; Drop follows in its squadron. The
    // flight is looked up by its leader.
    Click("Lead");
    Click("Drop");
    Recorder();
    Press("launch");

    FlightControl& flights = shell.game.flightControl;
    ASSERT_TRUE(flights.HasFlight(lead));
    const FlightControl::Flight& flight = flights.GetFlight(lead);
    EXPECT_EQ(flight.leader, lead);
    EXPECT_EQ(flight.squadron, std::vector<Airplane*>{drop});
    EXPECT_EQ(flight.order, FlightControl::kOrderFly);
    ASSERT_EQ(flight.route.size(), 1u);
    EXPECT_EQ(flight.route[0].point.y, 1300.0f);
    EXPECT_EQ(lead->status, Airplane::kInAir);
    EXPECT_EQ(drop->status, Airplane::kInAir);
    EXPECT_EQ(home.soldiers, std::vector<Soldier*>{crew});
    EXPECT_TRUE(home.wounded.empty()) << "the crew leaves the wounded list";
    EXPECT_NE(std::find(Recorder().types.begin(), Recorder().types.end(), AddInterceptorUI::kType),
              Recorder().types.end());
    EXPECT_EQ(Dialog(), nullptr) << "the launch button closes the dialog";
    EXPECT_FALSE(shell.game.timeLocked);

    // Against a craft the flight pursues it.
    Airplane* second = Fighter("Second", home);
    ShowInterceptDialog(ufo);
    Click("Second");
    Press("launch");
    EXPECT_EQ(flights.GetFlight(second).target, ufo);
}

TEST_F(InterceptDialogTest, ASelectedAircraftGoneBeforeTheLaunchIsLeftOut)
{
    Base& home = AddBase("Home", 1000.0f, 1000.0f);
    Airplane* lead = Fighter("Lead", home);
    Airplane* wing = Fighter("Wing", home);
    ShowInterceptDialogForWaypoint(1000, 1300);
    ASSERT_NE(Dialog(), nullptr);
    Click("Lead");
    Click("Wing");
    // Taken from the base after the click, while its name is still selected. The object itself
    // lives on in m_craft, so the launch has to check the base's aircraft again rather than rely
    // on the selection.
    std::erase(home.airplanes, wing);
    Press("launch");

    FlightControl& flights = GetGameShell().game.flightControl;
    ASSERT_TRUE(flights.HasFlight(lead));
    EXPECT_TRUE(flights.GetFlight(lead).squadron.empty());
    EXPECT_FALSE(flights.HasFlight(wing));
}

TEST_F(InterceptDialogTest, AfterEitherWayOutANewDialogsLockStopsTime)
{
    GameShell& shell = GetGameShell();
    MoveClockOn();
    Base& home = AddBase("Home", 1000.0f, 1000.0f);
    Fighter("Lead", home);
    // A script that skips "MessageBoxClosed" still leaves time unlocked at the first speed.
    for (const char* way : {"close", "launch", "pop"})
    {
        ShowInterceptDialogForWaypoint(1000, 1010);
        // Opening the dialog locks time; each way out has to give back exactly this lock.
        ASSERT_TRUE(shell.game.timeLocked);
        Click("Lead");
        if (std::string(way) == "pop")
            Pop();
        else
            Press(way);
        EXPECT_FALSE(shell.game.timeLocked) << way;
        EXPECT_EQ(shell.game.speedFactor, shell.config.gameSpeed1) << way;
        EXPECT_TRUE(Speed(1)->IsToggled()) << way;
        // One fresh lock must bring the speed to 0. If the way out had released time once too
        // often, this lock would only make up for that and the clock would run on. The unlock
        // below restores the balance for the next round.
        shell.game.LockTime();
        EXPECT_EQ(shell.game.speedFactor, 0.0f) << way;
        shell.game.UnlockTime();
        // The launch round leaves a flight and an aircraft in the air; both are undone so that
        // Lead can be selected again in the pop round.
        shell.game.flightControl.flights.clear();
        home.airplanes.front()->status = Airplane::kReady;
    }
}

// A notice's button that asks whom to send closes the notice and leaves the intercept dialog open and on
// top, waiting for a choice; the notice's other buttons only close it.
TEST_F(InterceptDialogTest, ANoticesInterceptButtonClosesTheNoticeAndLeavesTheInterceptDialogOpen)
{
    GameShell& shell = GetGameShell();
    MoveClockOn();
    Base& home = AddBase("Home", 1000.0f, 1000.0f);
    Fighter("Lead", home);
    Airplane* ufo = Ufo(1200.0f, 1000.0f);
    shell.game.cities.push_back(City{});
    City& city = shell.game.cities.back();
    city.name = "city.testville";
    city.x = 1100;
    city.y = 1000;
    struct Case
    {
        const char* notice;
        const char* button;
        const char* dialogTitle; // "" when the button opens no dialog
    };
    const Case cases[] = {
        {"ufodetecteddialog", "ufodetecteddialogbutton1", "UFO-61"},
        {"ufodetecteddialogex", "ufodetecteddialogexbutton1", "UFO-61"},
        {"aerialterrordiscovered", "aerialterrordiscoveredbutton1", "UFO-61"},
        {"terror", "terrorbutton1", "Testville"},
        {"crashsitediscovered", "csdiscovereddeploy", "UFO-61"},
        {"ufodetecteddialog", "ufodetecteddialogbutton2", ""},
        {"ufodetecteddialog", "ufodetecteddialogbutton3", ""},
        {"terror", "terrorbutton3", ""},
        {"crashsitediscovered", "csdiscoveredok", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.notice) + " " + c.button);
        // Craft, city and crash site are set in each round whichever notice is shown, so the title
        // proves that the button picked the right one of them.
        shell.notifyAircraftId = ufo->id;
        shell.notifyCityName = city.name;
        SetCrashDiscoveryAirplane(ufo->id);
        // Whatever was on top before the notice must be on top again at the end, both when a
        // button only closes the notice and after the intercept dialog has been popped.
        const std::string below = TopModal();
        ASSERT_TRUE(
            DisplayDialogScript(KW50::str("scripts/") + c.notice + ".lua", {{"nameText", "#UFO-61"}}));
        ASSERT_EQ(TopModal(), c.notice);
        Press(c.button);
        // A later frame delivers whatever the press left queued.
        m_manager->ProcessMessages();
        m_manager->DestroyPending();
        if (*c.dialogTitle == '\0')
        {
            EXPECT_EQ(TopModal(), below);
            continue;
        }
        ASSERT_EQ(TopModal(), "interceptdialog");
        ASSERT_NE(Dialog(), nullptr);
        EXPECT_EQ(Title(), c.dialogTitle);
        EXPECT_TRUE(shell.game.timeLocked);
        Pop();
        EXPECT_EQ(TopModal(), below) << "the notice is gone under the dialog";
    }
    // The fixture's TearDown does not reset these three, so the test does, before the UFO with
    // this id is deleted.
    SetCrashDiscoveryAirplane(0);
    shell.notifyAircraftId = 0;
    shell.notifyCityName = KW50::str();
}

TEST_F(InterceptDialogTest, TheTargetNameReachesTheDialogAsDataNotAsScript)
{
    Airplane* ufo = Ufo(100.0f, 100.0f);
    // Pasted into a script, the quote would end a single-quoted Lua string and the brackets a long
    // one, and the function between them would set gProbe. The title must show the name letter for
    // letter and the probe must stay unset.
    ufo->callsign = "x' .. (function() gProbe = 'ran' end)() .. ']] --";
    ShowInterceptDialog(ufo);
    ASSERT_NE(Dialog(), nullptr);
    EXPECT_EQ(Title(), ufo->callsign.CStr());
    EXPECT_EQ(Dialog()->GetTargetCraft(), ufo);
    EXPECT_EQ(Probe(), "");
}

TEST_F(InterceptDialogTest, RowsTakeTheirHighlightFromTheScriptsTable)
{
    Base& home = AddBase("Home", 1000.0f, 1000.0f);
    Fighter("Lead", home);
    // Set before the dialog opens. The one colour serves both highlights: the checks read its red
    // from the hover colour and its green from the selected one. 0.5 and 0.25 are exact as floats,
    // so plain equality holds.
    Lua("interceptDialogColor = { color = { 0.5, 0.25, 0, 1 } }");
    ShowInterceptDialogForWaypoint(1000, 1010);
    ASSERT_NE(Dialog(), nullptr);
    const auto* row =
        CastToInterceptorListMenuItem(List()->FindChild("Lead", KW50::TWindow::kUnlimitedDepth));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->hoverHighlightColour.r, 0.5f);
    EXPECT_EQ(row->selectedHighlightColour.g, 0.25f);
    const std::vector<std::string> cells = Cells("Lead");
    EXPECT_EQ(cells[0], "<outline color='000000' size='1'>Lead</outline>");
    EXPECT_EQ(cells[1], "<outline color='000000' size='1'>Home</outline>");
    // Removes the global again so that it does not outlast the test in the script state.
    Lua("interceptDialogColor = nil");
}

} // namespace
} // namespace InterceptDialogTestFile
} // namespace Skarvelans
