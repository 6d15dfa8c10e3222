#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/widgets/MultiColumnListItem.h"

#include <array>
#include <cstdint>

namespace KW50
{
class TText;
}

namespace Skarvelans
{

class ListControl;
class SaveFile;

// What a row of the event log reports: when the event happened on the geoscape clock, where on the map,
// and its message as a string-table key with its arguments.
struct EventLogEntry
{
    static constexpr int32_t kArgumentCount = 5;

    int32_t hour = 0;
    int32_t minute = 0;
    KW50::TPoint mapPoint;
    KW50::str messageKey;
    std::array<KW50::str, kArgumentCount> arguments;
};

// A row of the geoscape's event log (the list "eventlog"): the time of the event and its message, in two
// cells. The rows are numbered from one process-wide counter and sort by their numbers; a click centres
// the Earth view on the event. The event's map marker finds its row by the name "eventLogItem<number>".
class EventLogItem : public MultiColumnListItem
{
public:
    static constexpr char kListName[] = "eventlog";
    static constexpr char kNameFormat[] = "eventLogItem%d";
    // The row height before the message is measured, in interface-scaled pixels.
    static constexpr int32_t kRowHeight = 50;
    static constexpr int32_t kNoId = -1;

    EventLogItem();
    ~EventLogItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Centres the Earth view on the event; the click is always taken.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // Before the other row when that is a row of the log with a higher number.
    bool Compare(const MultiColumnListItem* other, int32_t column) const override;
    // Both cells in the colour, drawn with its alpha.
    void SetTextColor(const KW50::TColor& colour) override;

    // Fills the row: a row without a number takes the counter's next one; the texts are made in the
    // current language and the row grows to the message's height.
    void SetData(const EventLogEntry& entry);
    // One record of the log's save section, without its leading tag.
    void Save(SaveFile& file) const;

    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    const EventLogEntry& GetEntry() const { return m_entry; }
    KW50::TText* GetTimeCell() const { return m_timeCell; }
    KW50::TText* GetMessageCell() const { return m_messageCell; }

private:
    KW50::TText* MakeCell(const KW50::str& text, int32_t column);

    EventLogEntry m_entry;
    int32_t m_id = kNoId;
    KW50::TText* m_timeCell = nullptr;
    KW50::TText* m_messageCell = nullptr;
};

// The window when it is an EventLogItem, else null, also for null.
EventLogItem* CastToEventLogItem(KW50::TWindow* window);

// The number the next new row takes; the log's save section keeps it.
int32_t GetNextEventLogId();
void SetNextEventLogId(int32_t id);

// The list "eventlog" below the window manager's screen; null when there is none.
ListControl* FindEventLog();
// The row of the number in the list; null when there is none.
EventLogItem* FindEventLogRow(int32_t id);
// A new row at the end of the list, as wide as its rows and filled from the entry; with kNoId it takes the
// next number. The caller sorts the list.
EventLogItem* AddEventLogRow(ListControl& list, const EventLogEntry& entry, int32_t id = EventLogItem::kNoId);

// The log's section of a campaign save: a record per row (tag 0, the counter, the row) and the end tag -1;
// only the end tag without the list.
void SaveEventLogSection(SaveFile& file);
// Empties the list and reads the section back into it, sorted; without the list the records are read and
// dropped. Any tag of 0 or above announces a record. False when the section is cut short or damaged.
bool LoadEventLogSection(SaveFile& file);

} // namespace Skarvelans
