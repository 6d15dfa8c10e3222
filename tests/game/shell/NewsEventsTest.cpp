/*
 * Checks what a news report leaves behind: a row in the event log, a marker request for the Earth
 * view, and losses and a penalty charged to a funding region. A test seeds the platform's random
 * generator, calls a report with a map point, delivers the messages and then compares the log
 * rows, the gathered requests and the region's figures. The expected names and numbers follow from
 * the order of the draws after the seed, so one draw more or less inside a report changes them.
 * The Earth view and the generator are global, and the reports find both there.
 */
#include "game/shell/NewsEvents.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/FundingRegion.h"
#include "game/geoscape/AddEventUI.h"
#include "game/geoscape/EventLogItem.h"
#include "game/model/City.h"
#include "game/model/EarthViewLink.h"
#include "game/widgets/ListControl.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace NewsEventsTestFile
{
namespace
{

using KW50::str;

// Map regions by x: below 1000 region 3, from 4000 to 4600 region 5, sea elsewhere.
class StripRegions : public EarthViewLink
{
public:
    StripRegions() { RegisterEarthView(this); }
    ~StripRegions() override { RegisterEarthView(nullptr); }

    void RefreshCityMarkers() override {}
    // The upper ends are exclusive: 999 is land, 1000 sea, 4599 coast and 4600 sea again. An event
    // at 5000 is therefore at sea, while Bergen at 4500 lies in the coast region that is charged
    // for it.
    int32_t FindRegionAtMapPoint(int32_t x, int32_t) override
    {
        if (x < 1000)
            return kLandRegion;
        return x >= 4000 && x < 4600 ? kCoastRegion : kSeaRegion;
    }
    int32_t GetMapWidth() override { return 8184; }
    void RemoveBaseMarker(Base&) override {}
    void RemoveMarkers(Airplane&) override {}

    static constexpr int32_t kLandRegion = 3;
    static constexpr int32_t kCoastRegion = 5;
};

// Hears the event markers asked of the Earth view.
class EventMarkerRequests : public KW50::TMessageListener
{
public:
    bool OnMessage(KW50::TMessage* message) override
    {
        // The cast below checks nothing itself, so the type has to be compared first.
        if (message->GetType() == AddEventUI::kType)
        {
            const auto* request = static_cast<AddEventUI*>(message);
            requests.push_back({request->text, request->eventId});
        }
        return false;
    }
    struct Request
    {
        str text;
        int32_t eventId = 0;
    };
    std::vector<Request> requests;
};

// The news of a campaign at 07:05 with the event log on screen, a city "City.Oslo" on land at (100, 100)
// and a coastal city "City.Bergen" at (4500, 100); every short text reads "<key>|<hour>:<minute>". The
// campaign's regions, cities, clock and configuration are put back afterwards.
class NewsEventsTest : public GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        GameShell& shell = GetGameShell();
        m_savedConfig = shell.config;
        m_savedCities = shell.game.cities;
        m_savedHour = shell.game.clock.hour;
        m_savedMinutes = shell.game.clock.minutes;
        m_savedNextId = GetNextEventLogId();
        // All regions begin with the same figures and a tally of 0, so a charge to the wrong one
        // shows up.
        for (int32_t region = 0; region < kRegionCount; ++region)
        {
            m_savedRegions[region] = shell.game.continents[region];
            shell.game.continents[region] = FundingRegion{1.0f, 100.0f, 100.0f, 0};
        }
        shell.game.clock.hour = 7;
        // The fraction is there to show that minutes are cut off and not rounded: 5.9 has to
        // appear as 5 in the log and as "07:05" in the marker's text.
        shell.game.clock.minutes = 5.9f;
        shell.game.cities = {MakeCity("City.Oslo", 100, 100), MakeCity("City.Bergen", 4500, 100)};
        // Arguments are compared after translation, so "City.Oslo" turns into "Oslo", while the
        // other words are mapped to themselves.
        std::string rows = Row("City.Oslo", "Oslo") + Row("speedboat", "speedboat") +
                           Row("nuclear", "nuclear") + Row("coal", "coal");
        // Five kinds, two places and eight variants make 80 short texts. Each contains its own
        // key, so a marker's text tells which variant was picked. The long texts need no rows,
        // because the tests compare their keys and arguments.
        for (const char* kind : {"Abduction", "CivAtkMin", "Airliner", "CivAtkMaj", "MilAtkMaj"})
            for (const char* place : {"Land", "Sea"})
                for (int variant = 1; variant <= 8; ++variant)
                {
                    const std::string key =
                        std::string("Events.Short.") + kind + "." + place + std::to_string(variant);
                    rows += Row(key.c_str(), (key + "|%1%:%2%").c_str());
                }
        AddFile("test/news-strings.xml", "<Workbook>" + rows + "</Workbook>");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/news-strings.xml"));
        // The name matters: entries go to the control called "eventlog", and a test below renames
        // it to make them go nowhere.
        m_log = Make(new ListControl, "{ name = 'eventlog', x = 0, y = 400, w = 600, h = 80, "
                                      "font = { 'fonts/skarvelans.mvec', 10, { 1, 1, 1, 1 } }, "
                                      "column1x = 0, column1w = 120, column2x = 130, column2w = 460 }");
        KW50::GetWindowManager()->AddMessageListener(&m_markers);
    }
    void TearDown() override
    {
        // The listener is a member of the fixture, so it has to be taken off the window manager's
        // list before the fixture is destroyed.
        KW50::GetWindowManager()->RemoveMessageListener(&m_markers);
        GameShell& shell = GetGameShell();
        for (int32_t region = 0; region < kRegionCount; ++region)
            shell.game.continents[region] = m_savedRegions[region];
        shell.game.cities = m_savedCities;
        shell.game.clock.hour = m_savedHour;
        shell.game.clock.minutes = m_savedMinutes;
        shell.config = m_savedConfig;
        SetNextEventLogId(m_savedNextId);
        GameWidgetTest::TearDown();
    }

    static std::string Row(const char* label, const char* text)
    {
        return std::string("<Row><Cell><Data>") + label + "</Data></Cell><Cell><Data>" + text +
               "</Data></Cell></Row>";
    }
    static City MakeCity(const char* name, int32_t x, int32_t y)
    {
        City city;
        city.name = name;
        city.x = x;
        city.y = y;
        return city;
    }
    // Gives the log's event entries in their order; a row that is no EventLogItem is passed over.
    std::vector<EventLogItem*> Rows() const
    {
        std::vector<EventLogItem*> rows;
        for (KW50::TWindow* window : m_log->GetRows())
            if (EventLogItem* row = CastToEventLogItem(window))
                rows.push_back(row);
        return rows;
    }
    // To be called between a report and the checks, since the marker requests reach the listener
    // as messages.
    void Deliver() { KW50::GetWindowManager()->ProcessMessages(); }

    ListControl* m_log = nullptr;
    EventMarkerRequests m_markers;
    StripRegions m_regions;
    GameConfig m_savedConfig;
    std::vector<City> m_savedCities;
    FundingRegion m_savedRegions[kRegionCount];
    int32_t m_savedHour = 0;
    float m_savedMinutes = 0.0f;
    int32_t m_savedNextId = 0;
};

// One report with its seed and all that must follow from it. The two member pointers at the end
// pick one figure out of the configuration's penalties, first by kind of event and then by land or
// sea, so the table holds no copy of the value itself.
struct NewsCase
{
    const char* what;
    void (*report)(float, float);
    uint32_t seed;
    bool atSea;
    const char* longKey;
    std::vector<str> arguments;
    int32_t tally;
    // Of the configuration's penalties.
    int32_t GameConfig::EventPenalty::*place;
    GameConfig::EventPenalty GameConfig::EventsPenalty::*kind;
};

TEST_F(NewsEventsTest, EachReportLogsItsVariantWithTheDrawnNumbersAndChargesItsRegion)
{
    using P = GameConfig::EventPenalty;
    using K = GameConfig::EventsPenalty;
    const str region = GetRegionName(StripRegions::kLandRegion);
    // The tally cannot be worked out from the arguments by one rule. The abduction on land charges
    // 18 + 22 = 40 and the minor attack 52 + 57 = 109, but the airliner with "102" and "38"
    // charges 38, and the military attack with 121 and 13 charges 121. A seed gives different
    // variants on land and at sea: seed 1 makes abduction Land2 or Sea6.
    const NewsCase cases[] = {
        {"abduction on land",
         NewsAbduction,
         1,
         false,
         "Events.Abduction.Land2",
         {"Oslo", region, "18", "22"},
         40,
         &P::land,
         &K::Abduction},
        {"abduction at sea",
         NewsAbduction,
         1,
         true,
         "Events.Abduction.Sea6",
         {"speedboat", "10"},
         10,
         &P::sea,
         &K::Abduction},
        {"minor attack with two counts",
         NewsCivilianAttackMinor,
         7,
         false,
         "Events.CivAtkMin.Land2",
         {"Oslo", region, "52", "57"},
         109,
         &P::land,
         &K::MinorCivilianAttack},
        {"minor attack on boats",
         NewsCivilianAttackMinor,
         2,
         true,
         "Events.CivAtkMin.Sea1",
         {"2", "40", ""},
         40,
         &P::sea,
         &K::MinorCivilianAttack},
        {"minor attack on a rig",
         NewsCivilianAttackMinor,
         6,
         true,
         "Events.CivAtkMin.Sea2",
         {"0", "27", "Petrel"},
         27,
         &P::sea,
         &K::MinorCivilianAttack},
        {"minor attack on a warship",
         NewsCivilianAttackMinor,
         1,
         true,
         "Events.CivAtkMin.Sea3",
         {"0", "24", "Falconet VI"},
         24,
         &P::sea,
         &K::MinorCivilianAttack},
        {"airliner over land",
         NewsAirliner,
         1,
         false,
         "Events.Airliner.Land3",
         {"Coastline", "102", "38"},
         38,
         &P::land,
         &K::AirlinerShotdown},
        {"airliner at sea",
         NewsAirliner,
         2,
         true,
         "Events.Airliner.Sea1",
         {"Nordwing", "015", "101"},
         101,
         &P::sea,
         &K::AirlinerShotdown},
        {"major attack on a power station",
         NewsCivilianAttackMajor,
         8,
         false,
         "Events.CivAtkMaj.Land1",
         {"Oslo", region, "251", "nuclear"},
         251,
         &P::land,
         &K::MajorCivilianAttack},
        {"major attack elsewhere",
         NewsCivilianAttackMajor,
         1,
         false,
         "Events.CivAtkMaj.Land2",
         {"Oslo", region, "180", "coal"},
         180,
         &P::land,
         &K::MajorCivilianAttack},
        {"major attack on a rig",
         NewsCivilianAttackMajor,
         6,
         true,
         "Events.CivAtkMaj.Sea2",
         {"195", "Lochan V"},
         195,
         &P::sea,
         &K::MajorCivilianAttack},
        {"military attack with two counts",
         NewsMilitaryAttackMajor,
         5,
         false,
         "Events.MilAtkMaj.Land5",
         {"Oslo", region, "121", "13"},
         121,
         &P::land,
         &K::MajorMilitaryAttack},
        {"military attack at sea",
         NewsMilitaryAttackMajor,
         1,
         true,
         "Events.MilAtkMaj.Sea2",
         {"Falconet VI", "347"},
         347,
         &P::sea,
         &K::MajorMilitaryAttack},
    };
    GameShell& shell = GetGameShell();
    const float damage = shell.config.fundingDamageModifier[shell.game.difficulty];
    for (const NewsCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // An event at sea is charged to the region of the coastal city, not to the sea it happened
        // in.
        const int32_t charged = c.atSea ? StripRegions::kCoastRegion : StripRegions::kLandRegion;
        // A copy, because the regions are not reset between the cases: the charges add up, and
        // only the difference belongs to this report.
        const FundingRegion before = shell.game.continents[charged];
        // Read before the report, which uses this id up; the log row and the marker must both
        // carry it, as that is what ties them together.
        const int32_t eventId = GetNextEventLogId();
        m_markers.requests.clear();
        m_log->Clear();
        // Seeded directly before the report, so that no other draw can come in between.
        KW50::PlatformSrand(c.seed);
        // The fractions are to be cut off: 5000.7 becomes 5000, 100.2 becomes 100 and 120.9
        // becomes 120.
        c.report(c.atSea ? 5000.7f : 100.2f, 120.9f);
        Deliver();

        const std::vector<EventLogItem*> rows = Rows();
        ASSERT_EQ(rows.size(), 1u);
        const EventLogEntry& entry = rows[0]->GetEntry();
        EXPECT_EQ(entry.messageKey, c.longKey);
        // Runs over all argument slots and not just the expected ones, so a slot left over with
        // text in it fails too.
        for (size_t index = 0; index < EventLogEntry::kArgumentCount; ++index)
            EXPECT_EQ(entry.arguments[index], index < c.arguments.size() ? c.arguments[index] : str())
                << index;
        EXPECT_EQ(entry.hour, 7);
        EXPECT_EQ(entry.minute, 5);
        EXPECT_EQ(entry.mapPoint, KW50::TPoint(c.atSea ? 5000 : 100, 120));
        EXPECT_EQ(rows[0]->GetId(), eventId);

        ASSERT_EQ(m_markers.requests.size(), 1u);
        const EventMarkerRequests::Request& marker = m_markers.requests[0];
        std::string shortKey = c.longKey;
        // Turns "Events.Abduction.Land2" into "Events.Short.Abduction.Land2".
        shortKey.insert(std::string("Events.").size(), "Short.");
        EXPECT_EQ(marker.text, str((shortKey + "|07:05").c_str()))
            << "the short text has the long one's variant";
        EXPECT_EQ(marker.eventId, eventId);

        const FundingRegion& after = shell.game.continents[charged];
        EXPECT_EQ(after.tally - before.tally, c.tally);
        // The relation falls by the chosen penalty times the damage modifier of the campaign's
        // difficulty.
        EXPECT_FLOAT_EQ(before.relation - after.relation,
                        static_cast<float>(shell.config.eventsPenalty.*c.kind.*c.place) * damage);
    }
    EXPECT_EQ(shell.game.continents[0].tally, 0) << "the sea is never charged as region -1 would be";
}

TEST_F(NewsEventsTest, ASeaEventWithoutACityOrWithoutTheEarthViewChargesNobody)
{
    GameShell& shell = GetGameShell();
    // A sea event is charged through a city, so with none left there is no region to charge.
    shell.game.cities.clear();
    NewsAbduction(5000.0f, 100.0f);
    Deliver();
    EXPECT_EQ(Rows().size(), 1u) << "the event is still reported";
    for (int32_t region = 0; region < kRegionCount; ++region)
        EXPECT_EQ(shell.game.continents[region].tally, 0) << region;

    // With no view to ask about the point, the second report does nothing: the one row and the one
    // marker counted below are still those of the first event.
    RegisterEarthView(nullptr);
    NewsAbduction(100.0f, 100.0f);
    Deliver();
    RegisterEarthView(&m_regions);
    EXPECT_EQ(Rows().size(), 1u);
    EXPECT_EQ(m_markers.requests.size(), 1u);
    EXPECT_EQ(shell.game.continents[StripRegions::kLandRegion].tally, 0);
}

TEST_F(NewsEventsTest, AShipNameIsBareWhenItsSuffixDrawIsZero)
{
    struct NameCase
    {
        str (*name)();
        uint32_t seed;
        const char* expected;
    };
    // Each name depends on its seed alone, since the generator is seeded anew before every call.
    // Seed 12 gives the name without a suffix.
    const NameCase cases[] = {
        {RandomShipName, 12, "Saltmarsh"},
        {RandomShipName, 2, "Bramble III"},
        {RandomWarshipName, 1, "Warden VI"},
    };
    for (const NameCase& c : cases)
    {
        KW50::PlatformSrand(c.seed);
        EXPECT_EQ(c.name(), c.expected) << c.seed;
    }
}

TEST_F(NewsEventsTest, AnEntryWithoutTheLogIsDropped)
{
    EventLogEntry entry;
    entry.messageKey = "Events.Abduction.Land1";
    m_log->SetName("notthelog");
    const int32_t next = GetNextEventLogId();
    AddEventLogEntry(entry);
    // A dropped entry must not use up an id either.
    EXPECT_EQ(GetNextEventLogId(), next);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(NewsEventsTest, AnAerialTerrorThatRanItsCourseQueuesItsLossesAndChargesTheCitysRegion)
{
    GameShell& shell = GetGameShell();
    shell.aerialTerrorFailures.clear();
    shell.config.aerialTerrorFailurePenalty = 15;
    City& city = shell.game.cities[0];
    city.population = 100000;
    // The two draws are made here in the order the code under test makes them, deaths first and
    // then the missing, and the same seed is set again so that it meets the same numbers. Deaths
    // run from 6000 to 12000 and the missing from 12500 to 25000, so at most 37000 are lost and a
    // city of 100000 is not emptied.
    KW50::PlatformSrand(5);
    const int32_t dead = KW50::PlatformRand() % 6001 + 6000;
    const int32_t missing = KW50::PlatformRand() % 12501 + 12500;
    KW50::PlatformSrand(5);
    const FundingRegion before = shell.game.continents[StripRegions::kLandRegion];
    AerialTerrorSucceeded(city);
    ASSERT_EQ(shell.aerialTerrorFailures.size(), 1u);
    EXPECT_EQ(shell.aerialTerrorFailures[0].cityName, str("City.Oslo"));
    EXPECT_EQ(shell.aerialTerrorFailures[0].first, dead);
    EXPECT_EQ(shell.aerialTerrorFailures[0].second, missing);
    EXPECT_EQ(city.population, 100000 - dead - missing);
    const FundingRegion& after = shell.game.continents[StripRegions::kLandRegion];
    EXPECT_EQ(after.tally - before.tally, dead + missing);
    EXPECT_FLOAT_EQ(before.relation - after.relation,
                    15.0f * shell.config.fundingDamageModifier[shell.game.difficulty]);

    // A small city is emptied, never driven below nobody.
    city.population = 500;
    // No seed is needed: even the smallest draws, 6000 + 12500 = 18500, are far more than the 500
    // who live here.
    AerialTerrorSucceeded(city);
    EXPECT_EQ(city.population, 0);
    // The fixture does not restore this queue, so the test empties it for those that follow.
    shell.aerialTerrorFailures.clear();
}

} // namespace
} // namespace NewsEventsTestFile
} // namespace Skarvelans
