/*
 * Checks the event log's rows and the event markers on the Earth view: how they show an event,
 * fade and vanish together, react to clicks, and go through a save and a load. A marker is tied to
 * its row by the event index, which holds the row's number. The save tests write sections into
 * memory, compare or alter the bytes and read them back. The row counter and the game speed live
 * outside the windows, so the fixture saves and restores them.
 */
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/TText.h"
#include "game/campaign/SaveFile.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/AddEventUI.h"
#include "game/geoscape/EventLogItem.h"
#include "game/geoscape/EventMarker.h"
#include "game/shell/UpdateMessage.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "tests/game/geoscape/EarthViewFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace EventLogTestFile
{
namespace
{

using KW50::str;
using KW50::TPoint;
using KW50::TWindow;

// Spells out the bytes of saved numbers, lowest byte first: 5 becomes 05 00 00 00 and -1 becomes
// four bytes of FF. The cast to unsigned keeps the shift free of sign extension.
std::vector<uint8_t> Int32Bytes(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    for (const int32_t value : values)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    return bytes;
}

// The event log "eventlog" below an Earth view on the null renderer, with string-table rows of the test's
// own; the row counter, the configuration and the campaign's speed are put back afterwards.
class EventLogTest : public EarthViewTest
{
protected:
    void SetUp() override
    {
        EarthViewTest::SetUp();
        // The texts are the test's own, so the expected strings below do not depend on the game's
        // string table. The timestamp takes hour, minute, x and y in that order.
        AddFile("test/event-strings.xml", "<Workbook>" + Row("Events.Timestamp", "%1%:%2% at %3%;%4%") +
                                              Row("Events.Test", "Seen %1%") + "</Workbook>");
        ASSERT_TRUE(KW50::TPlatform::Get()->GetStringTable()->Load("test/event-strings.xml"));
        m_savedNextId = GetNextEventLogId();
        m_savedSpeed = GetGameShell().game.speedFactor;
        m_log = MakeLog();
    }
    void TearDown() override
    {
        // The test's own values go back before the base fixture takes the shell and windows down.
        SetNextEventLogId(m_savedNextId);
        GetGameShell().game.speedFactor = m_savedSpeed;
        EarthViewTest::TearDown();
    }

    static std::string Row(const char* label, const char* text)
    {
        return std::string("<Row><Cell><Data>") + label + "</Data></Cell><Cell><Data>" + text +
               "</Data></Cell></Row>";
    }
    ListControl* MakeLog()
    {
        // The name is what the log's functions find the list by. column2x is the left edge
        // expected of the message cell in the first test.
        return Make(new ListControl, "{ name = 'eventlog', x = 0, y = 400, w = 600, h = 80, "
                                     "font = { 'fonts/skarvelans.mvec', 10, { 1, 1, 1, 1 } }, "
                                     "column1x = 0, column1w = 120, column2x = 130, column2w = 460 }");
    }
    // The text goes into the first argument and so replaces %1% in "Seen %1%".
    static EventLogEntry Entry(int32_t hour, int32_t minute, int32_t x, int32_t y, const char* what)
    {
        EventLogEntry entry;
        entry.hour = hour;
        entry.minute = minute;
        entry.mapPoint = TPoint(x, y);
        entry.messageKey = "Events.Test";
        entry.arguments[0] = what;
        return entry;
    }
    // Adds the row with the next free number and sorts the list, so that it is in order whenever a
    // test looks at it.
    EventLogItem* AddRow(const EventLogEntry& entry)
    {
        EventLogItem* row = AddEventLogRow(*m_log, entry);
        m_log->SortItems(0, true);
        return row;
    }
    // Gives the numbers in the order of the list, so comparing the result checks the sorting as
    // well.
    std::vector<int32_t> RowIds() const
    {
        std::vector<int32_t> ids;
        for (TWindow* window : m_log->GetRows())
            if (EventLogItem* row = CastToEventLogItem(window))
                ids.push_back(row->GetId());
        return ids;
    }
    // The position is worked out last, since it needs both the location from Setup and the view's
    // camera. Pass a row's number as eventIndex to tie the marker to that row.
    EventMarker* AddMarker(TPoint location, const char* text, int32_t eventIndex, float age = 0.0f)
    {
        auto* marker = new EventMarker;
        marker->Setup(location, GetGameShell().config.eventMarkerSize, text, eventIndex);
        marker->SetAge(age);
        m_view->AddChild(marker, true);
        marker->UpdatePosition(*m_view);
        return marker;
    }
    // Keeps the order of the view's child list, in which the newest marker comes first.
    std::vector<EventMarker*> Markers() const
    {
        std::vector<EventMarker*> markers;
        for (TWindow* child : m_view->GetChildren())
            if (EventMarker* marker = CastToEventMarker(child))
                markers.push_back(marker);
        return markers;
    }
    // Ages the marker by the game minutes at speed factor 1.
    static void Age(EventMarker& marker, float minutes)
    {
        // At factor 1 one second of update counts as one game minute. The factor stays set after
        // the call; TearDown restores it.
        GetGameShell().game.speedFactor = 1.0f;
        UpdateMessage update(minutes);
        marker.HandleMessage(&update);
    }
    static std::vector<uint8_t> Written(const std::function<void(SaveFile&)>& write)
    {
        SaveFile file;
        file.OpenMemoryForWriting();
        write(file);
        return file.GetMemoryBytes();
    }
    // Reads with the current save version, so the bytes are taken in the layout that Written has
    // just produced.
    static void OpenForReading(SaveFile& file, std::vector<uint8_t> bytes)
    {
        file.OpenMemoryForReading(std::move(bytes), SAVE_FILE_VERSION);
    }
    // The view point where the map point appears, and the view's centre.
    TPoint ShownAt(const TPoint& point) const { return m_view->MapToScreen(point.x, point.y); }
    TPoint ViewCentre() const { return TPoint(m_view->GetWidth() / 2, m_view->GetHeight() / 2); }

    ListControl* m_log = nullptr;
    int32_t m_savedNextId = 0;
    float m_savedSpeed = 0.0f;
};

TEST_F(EventLogTest, RowsShowTheirTimeAndMessageAndKeepTheOrderOfTheirNumbers)
{
    // Starting at 40 makes the numbers predictable: the three rows take 40, 41 and 42, and the
    // counter is left at 43.
    SetNextEventLogId(40);
    EventLogItem* first = AddRow(Entry(7, 5, 100, 200, "Alpha"));
    AddRow(Entry(8, 0, 300, 400, "Beta"));
    AddRow(Entry(9, 30, 500, 600, "Gamma"));
    m_log->SortItems(0, true);
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{40, 41, 42}));
    EXPECT_EQ(GetNextEventLogId(), 43);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), str("eventLogItem40"));
    // Hour and minute are padded to two digits, so 7 and 5 show as 07:05, while the coordinates
    // are not padded.
    EXPECT_NE(std::string(first->GetTimeCell()->GetText().CStr()).find("07:05 at 100;200"), std::string::npos)
        << first->GetTimeCell()->GetText().CStr();
    EXPECT_NE(std::string(first->GetMessageCell()->GetText().CStr()).find("Seen Alpha"), std::string::npos);
    EXPECT_EQ(first->GetMessageCell()->GetRect().left, 130);
    EXPECT_EQ(FindEventLogRow(41), CastToEventLogItem(m_log->FindChild("eventLogItem41", 1)));
}

TEST_F(EventLogTest, AClickOnARowCentresTheMapOnItsEvent)
{
    // Zoomed in, so that the view can bring any point to its middle.
    m_view->Zoom(4.0f);
    EventLogItem* row = AddRow(Entry(1, 2, 2000, 1500, "Alpha"));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->OnMouseDown(TPoint(1, 1)));
    const TPoint shown = ShownAt(TPoint(2000, 1500));
    // View points are whole pixels, so the event may miss the exact middle by one.
    EXPECT_LE(std::abs(shown.x - ViewCentre().x), 1);
    EXPECT_LE(std::abs(shown.y - ViewCentre().y), 1);
}

TEST_F(EventLogTest, TheLogSavesItsRowsAndALoadReplacesTheListAndTheCounter)
{
    // An empty log is the end tag alone, and loading it empties the list.
    EXPECT_EQ(Written(SaveEventLogSection), Int32Bytes({-1}));
    // This row has to disappear: loading an empty section clears the list and does not merely add
    // nothing.
    AddRow(Entry(1, 1, 1, 1, "Stale"));
    {
        SaveFile file;
        OpenForReading(file, Int32Bytes({-1}));
        EXPECT_TRUE(LoadEventLogSection(file));
        EXPECT_TRUE(RowIds().empty());
    }

    SetNextEventLogId(7);
    AddRow(Entry(7, 5, 10, 20, "Alpha"));
    AddRow(Entry(8, 6, 30, 40, "Beta"));
    const std::vector<uint8_t> saved = Written(SaveEventLogSection);
    // Tag, counter, hour, minute, x, y of the first record.
    ASSERT_GE(saved.size(), 24u);
    // The two rows took 7 and 8, so the counter stored in the record is 9. Six numbers of four
    // bytes make up the 24 bytes compared.
    EXPECT_EQ(std::vector<uint8_t>(saved.begin(), saved.begin() + 24), Int32Bytes({0, 9, 7, 5, 10, 20}));

    m_log->Clear();
    // Moves the counter to a value the save does not hold, so the 9 at the end can only come from
    // the load.
    SetNextEventLogId(100);
    AddRow(Entry(0, 0, 0, 0, "Stale"));
    SaveFile file;
    OpenForReading(file, saved);
    ASSERT_TRUE(LoadEventLogSection(file));
    EXPECT_EQ(RowIds(), (std::vector<int32_t>{7, 8}));
    EventLogItem* beta = FindEventLogRow(8);
    ASSERT_NE(beta, nullptr);
    EXPECT_EQ(beta->GetEntry().hour, 8);
    EXPECT_EQ(beta->GetEntry().mapPoint.y, 40);
    EXPECT_NE(std::string(beta->GetMessageCell()->GetText().CStr()).find("Seen Beta"), std::string::npos);
    // The next row takes the saved counter.
    EXPECT_EQ(AddRow(Entry(9, 0, 0, 0, "Next"))->GetId(), 9);
}

TEST_F(EventLogTest, BothSectionsAreReadAndDroppedWithoutTheirWindowsAndAnyTagFromZeroIsARecord)
{
    AddRow(Entry(7, 5, 10, 20, "Alpha"));
    AddMarker(TPoint(100, 100), "Alpha", 0);
    std::vector<uint8_t> bytes = Written(
        [](SaveFile& file)
        {
            SaveEventLogSection(file);
            SaveEventMarkerSection(file);
        });
    // The log's first tag and the markers' first tag (after the log's record and end tag) become 5.
    bytes[0] = 5;
    // The length of the log section alone is the offset at which the marker section starts.
    // Changing the lowest byte there turns the tag 0 into 5.
    const std::vector<uint8_t> logOnly = Written(SaveEventLogSection);
    bytes[logOnly.size()] = 5;
    // A number behind both sections shows whether the loaders stop at the right byte. If either
    // read too much or too little, 12345 would not come back.
    const std::vector<uint8_t> next = Int32Bytes({12345});
    bytes.insert(bytes.end(), next.begin(), next.end());

    // With the log and the view off the page the loaders have no window to fill, yet they must
    // still read past their records or the rest of the save would be out of step.
    m_page->RemoveChild(m_log);
    m_page->RemoveChild(m_view);
    SaveFile file;
    OpenForReading(file, bytes);
    EXPECT_TRUE(LoadEventLogSection(file));
    EXPECT_TRUE(LoadEventMarkerSection(file));
    int32_t after = 0;
    EXPECT_TRUE(file.ReadInt32(after));
    EXPECT_EQ(after, 12345);
    m_page->AddChild(m_log, false);
    m_page->AddChild(m_view, false);

    // With the windows the tag of 5 announces a record just the same.
    SaveFile again;
    OpenForReading(again, bytes);
    EXPECT_TRUE(LoadEventLogSection(again));
    EXPECT_TRUE(LoadEventMarkerSection(again));
    // One row and one marker, not two: the records replace the ones made at the start of the test.
    EXPECT_EQ(RowIds().size(), 1u);
    EXPECT_EQ(Markers().size(), 1u);
}

TEST_F(EventLogTest, ASectionCutShortFailsWithoutMakingAnything)
{
    AddRow(Entry(7, 5, 10, 20, "Alpha"));
    AddRow(Entry(8, 5, 10, 20, "Beta"));
    AddMarker(TPoint(100, 100), "Alpha", 0);
    AddMarker(TPoint(200, 100), "Beta", 1);
    const std::vector<uint8_t> log = Written(SaveEventLogSection);
    const std::vector<uint8_t> markers = Written(SaveEventMarkerSection);
    // Tries every shorter length, from an empty file to one with the last byte missing. Each must
    // fail, even when the cut falls just before or inside the end tag.
    for (size_t cut = 0; cut < log.size(); ++cut)
    {
        SaveFile file;
        OpenForReading(file,
                       std::vector<uint8_t>(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_FALSE(LoadEventLogSection(file)) << cut;
    }
    for (size_t cut = 0; cut < markers.size(); ++cut)
    {
        SaveFile file;
        OpenForReading(
            file, std::vector<uint8_t>(markers.begin(), markers.begin() + static_cast<std::ptrdiff_t>(cut)));
        EXPECT_FALSE(LoadEventMarkerSection(file)) << cut;
        // The two markers added above are gone too after a failed load, so no mixture of old and
        // half-read markers is left.
        EXPECT_TRUE(Markers().empty()) << cut;
    }
}

TEST_F(EventLogTest, AMarkerFadesInThreeStepsOfGameTimeAndGoesWithItsRow)
{
    GameConfig& config = GetGameShell().config;
    // The interval is in game hours, so 1 means that each of the three steps lasts 60 game
    // minutes.
    config.eventFadeInterval = 1.0f;
    config.eventAlpha1 = 0.9f;
    config.eventAlpha2 = 0.6f;
    config.eventAlpha3 = 0.3f;
    EventLogItem* row = AddRow(Entry(7, 5, 10, 20, "Alpha"));
    // The marker carries the row's number, which is how fading and removal reach the row.
    EventMarker* marker = AddMarker(TPoint(100, 100), "Alpha", row->GetId());
    // Far from the mouse.
    GetGameShell().mousePositionX = -100;
    GetGameShell().mousePositionY = -100;

    const struct
    {
        float minutes;
        float alpha;
    } steps[] = {{30.0f, 0.75f}, {30.0f, 0.6f}, {60.0f, 0.3f}};
    // The minutes add up to ages 30, 60 and 120. At 30 the marker is halfway from 0.9 to 0.6,
    // which is 0.75; at 60 it has reached 0.6 and at 120 it is at 0.3.
    for (const auto& step : steps)
    {
        Age(*marker, step.minutes);
        EXPECT_NEAR(marker->GetIcon()->GetTint().a, step.alpha, 1e-4) << marker->GetAge();
        EXPECT_NEAR(row->GetTimeCell()->GetGraphic()->GetColor().a, step.alpha, 1e-4) << marker->GetAge();
    }
    // Locked time stands still.
    GetGameShell().game.speedFactor = 0.0f;
    // Even a long update adds 1000 * 0 = 0 minutes, so the age stays at 120.
    UpdateMessage frozen(1000.0f);
    marker->HandleMessage(&frozen);
    EXPECT_EQ(marker->GetAge(), 120.0f);

    // The age becomes 179, one minute short of three steps of 60. The next minute makes it 180 and
    // ends the marker.
    Age(*marker, 59.0f);
    EXPECT_EQ(marker->GetParent(), m_view);
    Age(*marker, 1.0f);
    EXPECT_EQ(marker->GetParent(), nullptr);
    EXPECT_EQ(row->GetParent(), nullptr);
    const std::vector<TWindow*>& deletes = GetGameShell().deferredDeletes;
    // Both windows are taken from their parents at once but only queued for deletion, because the
    // marker is still handling the update that ends it.
    EXPECT_EQ(deletes, (std::vector<TWindow*>{marker, row}));
    // The test deletes the windows itself, in place of the shell. Their destruction must also
    // clear them from the queue, or they would be deleted twice.
    delete marker;
    delete row;
    EXPECT_TRUE(GetGameShell().deferredDeletes.empty());
}

TEST_F(EventLogTest, TheMouseOverTheMarkerOrItsRowShowsItInFull)
{
    GetGameShell().config.eventFadeInterval = 1.0f;
    EventLogItem* row = AddRow(Entry(7, 5, 10, 20, "Alpha"));
    EventMarker* marker = AddMarker(TPoint(100, 100), "Alpha", row->GetId());
    for (TWindow* target : {static_cast<TWindow*>(row), static_cast<TWindow*>(marker)})
    {
        const TPoint middle = MiddleOf(*target);
        GetGameShell().mousePositionX = middle.x;
        GetGameShell().mousePositionY = middle.y;
        // The two rounds bring at most 140 minutes, short of the 180 at which the marker would go.
        // Without the mouse both ages would give an alpha below 1.
        Age(*marker, 70.0f);
        EXPECT_EQ(marker->GetIcon()->GetTint().a, 1.0f) << target->GetName().CStr();
        EXPECT_EQ(marker->GetTextBackground()->GetTint().a, 1.0f);
        EXPECT_EQ(row->GetTimeCell()->GetGraphic()->GetColor().a, 1.0f);
    }
}

TEST_F(EventLogTest, MarkersSaveInOrderAndALoadReplacesThoseOfTheView)
{
    // The child list keeps the newest first: the saved order is Gamma, Beta, Alpha.
    AddMarker(TPoint(1000, 500), "Alpha", 1, 10.0f);
    AddMarker(TPoint(2000, 600), "Beta", 2, 100.5f);
    AddMarker(TPoint(3000, 700), "Gamma", 3, 170.0f);
    const std::vector<uint8_t> bytes = Written([&](SaveFile& file) { m_view->SaveEventMarkers(file); });
    // A marker record starts with its tag, x, y and event index; the text and age follow. Gamma,
    // added last, is written first.
    const std::vector<uint8_t> first = Int32Bytes({0, 3000, 700, 3});
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16), first);
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), Int32Bytes({-1}));

    AddMarker(TPoint(1, 1), "Stale", 8);
    SaveFile file;
    OpenForReading(file, bytes);
    ASSERT_TRUE(m_view->LoadEventMarkers(file));
    const std::vector<EventMarker*> loaded = Markers();
    ASSERT_EQ(loaded.size(), 3u);
    // The load has to keep the saved order. Putting each marker read at the front of the child
    // list would turn it round to Alpha, Beta, Gamma.
    const char* texts[] = {"Gamma", "Beta", "Alpha"};
    const float ages[] = {170.0f, 100.5f, 10.0f};
    for (size_t i = 0; i < loaded.size(); ++i)
    {
        EXPECT_EQ(loaded[i]->GetText(), str(texts[i]));
        EXPECT_EQ(loaded[i]->GetAge(), ages[i]);
        EXPECT_EQ(loaded[i]->GetEventIndex(), static_cast<int32_t>(3 - i));
        const TPoint shown = ShownAt(loaded[i]->GetLocation());
        // A marker's icon is centred on its location, so its left edge lies half an icon to the
        // left of the point shown.
        const int32_t half = loaded[i]->GetIcon()->GetWidth() / 2;
        EXPECT_EQ(loaded[i]->GetRect().left, shown.x - half);
    }
}

// The model's event message makes a marker while the geoscape page is shown; while it is hidden (a base
// screen is open) the message passes the view by.
TEST_F(EventLogTest, TheModelsEventMessageMakesAMarkerOnlyWhileThePageIsShown)
{
    m_page->SetFlags(m_page->GetFlags() & ~TWindow::kFlagVisible);
    // Posting just queues the message; ProcessMessages delivers it. The page must be hidden before
    // the delivery for the view to miss it.
    m_manager->PostMessage(new AddEventUI("Unseen", 3000, 1000, 4));
    m_manager->ProcessMessages();
    EXPECT_TRUE(Markers().empty());

    m_page->SetFlags(m_page->GetFlags() | TWindow::kFlagShownBits);
    m_manager->PostMessage(new AddEventUI("Abduction", 3000, 1000, 7));
    m_manager->ProcessMessages();
    const std::vector<EventMarker*> markers = Markers();
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->GetText(), str("Abduction"));
    // The index 7 shows that this marker comes from the second message and that the first, with 4,
    // was not kept for later.
    EXPECT_EQ(markers[0]->GetEventIndex(), 7);
    EXPECT_EQ(markers[0]->GetAge(), 0.0f);
    const TPoint shown = ShownAt(TPoint(3000, 1000));
    EXPECT_EQ(markers[0]->GetRect().left, shown.x - markers[0]->GetIcon()->GetWidth() / 2);
    EXPECT_EQ(markers[0]->GetRect().top, shown.y - markers[0]->GetIcon()->GetHeight() / 2);
}

// A campaign load starts the view over on the whole map with no mode on, and only the save's event
// markers remain, placed for that view.
TEST_F(EventLogTest, ACampaignLoadResetsTheViewAndLeavesEveryModeBeforeTheSavedMarkersReturn)
{
    TempFolder saves;
    const str chosenFolder = KW50::TSettings::Get(kSavePathSetting, "");
    // Sends the save into a temporary folder; the player's chosen path is put back at the end.
    KW50::TSettings::Set(kSavePathSetting, saves.Path().c_str());
    Game& game = GetGameShell().game;
    AddMarker(TPoint(3000, 1000), "Saved", 1);
    // Saves while the view shows the whole map and holds just the one marker, which is the state
    // each load below must return to.
    ASSERT_TRUE(game.Save("view.sav", "View"));
    const float wholeMapZoom = m_view->GetZoom();
    const KW50::TVec2 wholeMapTranslation = m_view->GetTranslation();

    // One round for each mode, since the view can leave build-base mode and intercept mode by
    // different ways.
    for (const bool buildBase : {true, false})
    {
        m_view->Zoom(3.0f);
        m_view->Pan(-500.0f, -200.0f);
        // Makes sure the camera has really moved, as the comparison after the load would otherwise
        // prove nothing.
        ASSERT_NE(m_view->GetZoom(), wholeMapZoom);
        AddMarker(TPoint(100, 100), "Stale", 2);
        if (buildBase)
            m_view->ToggleBuildBaseMode();
        else
            m_view->EnterInterceptMode();
        ASSERT_TRUE(m_view->IsBuildBaseMode() || m_view->IsWaypointMode());

        ASSERT_TRUE(game.Load("view.sav"));
        EXPECT_FALSE(m_view->IsBuildBaseMode()) << buildBase;
        EXPECT_FALSE(m_view->IsWaypointMode()) << buildBase;
        EXPECT_EQ(m_view->GetZoom(), wholeMapZoom);
        EXPECT_EQ(m_view->GetTranslation().x, wholeMapTranslation.x);
        EXPECT_EQ(m_view->GetTranslation().y, wholeMapTranslation.y);
        const std::vector<EventMarker*> markers = Markers();
        ASSERT_EQ(markers.size(), 1u);
        EXPECT_EQ(markers[0]->GetText(), str("Saved"));
        // The marker's place is computed with the camera as it is after the load. If markers were
        // placed before the view was reset, they would sit where the zoomed view had them.
        EXPECT_EQ(markers[0]->GetRect().left,
                  ShownAt(TPoint(3000, 1000)).x - markers[0]->GetIcon()->GetWidth() / 2);
    }
    KW50::TSettings::Set(kSavePathSetting, chosenFolder);
}

TEST_F(EventLogTest, AClickOnAMarkerCentresTheMapOnItsEvent)
{
    m_view->Zoom(4.0f);
    EventMarker* marker = AddMarker(TPoint(5000, 2500), "Alpha", 0);
    // The click is given in the marker's own coordinates, and the map must centre on the stored
    // location (5000, 2500) rather than on the point clicked.
    EXPECT_TRUE(marker->OnMouseDown(TPoint(1, 1)));
    const TPoint shown = ShownAt(TPoint(5000, 2500));
    EXPECT_LE(std::abs(shown.x - ViewCentre().x), 1);
    EXPECT_LE(std::abs(shown.y - ViewCentre().y), 1);
}

TEST_F(EventLogTest, AMarkerLeftOfTheViewShowsOnTheMapsCopyOneWidthEast)
{
    // The view shows map x 264 at its left edge: map x 100 lies left of it, its copy at the right end.
    EventMarker* marker = AddMarker(TPoint(100, 2000), "Alpha", 0);
    ASSERT_LT(ShownAt(TPoint(100, 2000)).x, 0);
    // At 800 view pixels for 8184 map pixels, x 100 appears at about (100 - 264) * 0.098 = -16,
    // outside the view. One map width further east it is at about 800 - 16 = 784, still inside.
    const TPoint east = ShownAt(TPoint(100 + kMapWidth, 2000));
    ASSERT_LT(east.x, m_view->GetWidth());
    EXPECT_EQ(marker->GetRect().left, east.x - marker->GetIcon()->GetWidth() / 2);
    EXPECT_EQ(marker->GetRect().top, east.y - marker->GetIcon()->GetHeight() / 2);
}

} // namespace
} // namespace EventLogTestFile
} // namespace Skarvelans
