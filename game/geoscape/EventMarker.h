#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "engine/ui/TMessageListener.h"
#include "engine/ui/TWindow.h"

#include <array>
#include <cstdint>

namespace KW50
{
class TMessage;
class TText;
} // namespace KW50

namespace Skarvelans
{

class EarthView;
class EventLogItem;
class NonUniformScaledImage;
class SaveFile;

// An event of the campaign on the Earth map: an icon at the event's place with a line of text beside it.
// It fades out in three steps of the configured fade interval of game time (standing still while time
// is locked), lights up fully while the mouse is over it or over its row of the event log, and then goes
// together with that row. A click centres the map on the event.
class EventMarker : public KW50::TWindow
{
public:
    static constexpr int32_t kFadeSteps = 3;
    static constexpr char kIconPicture[] = "uitextures/eventmarker";
    static constexpr char kBackgroundPicture[] = "uitextures/black";

    // Registers the marker with the window manager's messages and takes the configured fade colours.
    EventMarker();
    ~EventMarker() override;

    // The type tag of the markers; the class is not a window type of the scripts.
    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The children draw.
    void Draw() override;
    bool OnMouseDown(const KW50::TPoint& point) override;

    // Builds the icon, the text and its background for the event of the log row number.
    void Setup(const KW50::TPoint& location, int32_t size, const KW50::str& text, int32_t eventIndex);
    // Centres the icon on the event's place in the view, on the copy of the map that shows it.
    void UpdatePosition(const EarthView& view);
    // Ages the marker by each update message's game minutes and colours it for its age.
    void HandleMessage(KW50::TMessage* message);

    // What the save keeps of a marker.
    struct Record
    {
        KW50::TPoint location;
        int32_t eventIndex = 0;
        KW50::str text;
        float age = 0.0f;
    };

    // The marker's record: x, y, event number, text, age.
    void Save(SaveFile& file) const;
    // False when the record is cut short or damaged.
    static bool ReadRecord(SaveFile& file, Record& record);
    // A new marker from a record, set up with the configured size; null when the record is cut short.
    static EventMarker* Load(SaveFile& file);
    // A new marker of the configured size for the event of the log row number.
    static EventMarker* Make(const KW50::TPoint& location, const KW50::str& text, int32_t eventIndex);

    const KW50::TPoint& GetLocation() const { return m_location; }
    int32_t GetEventIndex() const { return m_eventIndex; }
    float GetAge() const { return m_age; }
    void SetAge(float age) { m_age = age; }
    KW50::str GetText() const;
    NonUniformScaledImage* GetIcon() const { return m_icon; }
    NonUniformScaledImage* GetTextBackground() const { return m_background; }
    KW50::TText* GetTextWindow() const { return m_text; }
    // The marker's row in the event log; null when the log or the row is missing.
    EventLogItem* FindLogRow() const;

private:
    class MessageListener : public KW50::TMessageListener
    {
    public:
        explicit MessageListener(EventMarker* marker) : m_marker(marker) {}
        bool OnMessage(KW50::TMessage* message) override;

    private:
        EventMarker* m_marker;
    };

    // The fade interval in game minutes.
    static float FadeInterval();
    // Leaves its parent and goes, with its log row, at the next geoscape update.
    void Expire(EventLogItem* row);
    // A click in a map mode of the view; false when the view is in none and the click centres it.
    bool HandleModeClick(EarthView& view);

    KW50::TPoint m_location;
    int32_t m_eventIndex = 0;
    float m_age = 0.0f;
    // Registered with the window manager, which deletes it when it goes first.
    MessageListener* m_listener = nullptr;
    NonUniformScaledImage* m_icon = nullptr;
    NonUniformScaledImage* m_background = nullptr;
    KW50::TText* m_text = nullptr;
    // The colours of the fade steps and the last one (all 0).
    std::array<KW50::TColor, kFadeSteps + 1> m_iconColours;
    std::array<KW50::TColor, kFadeSteps + 1> m_backgroundColours;
};

// The window when it is an EventMarker, else null, also for null.
EventMarker* CastToEventMarker(KW50::TWindow* window);

} // namespace Skarvelans

namespace Skarvelans
{

// The event markers' section of a campaign save, written and read by the Earth view "earthview"; without
// the view the section is the end tag alone, and reading it reads and drops its records. False when the
// section is cut short or damaged.
void SaveEventMarkerSection(SaveFile& file);
bool LoadEventMarkerSection(SaveFile& file);

} // namespace Skarvelans
