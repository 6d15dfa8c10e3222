/*
 * Builds the rows of the event log and carries them through a campaign save. AddEventLogRow puts a
 * row into the list and then fills it with SetData, which needs the parent's columns and font. A
 * row's number is its identity: it forms the window name FindEventLogRow searches for, decides the
 * sort order, and comes from g_nextEventLogId unless the caller supplies one. Rows keep the
 * message key and its arguments instead of finished text, so loading a save words the message
 * anew.
 */
#include "game/geoscape/EventLogItem.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/SaveFile.h"
#include "game/geoscape/EarthView.h"
#include "game/shell/ForgetDeferredWindow.h"
#include "game/shell/InitGame.h"
#include "game/shell/ScreenLayout.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/WidgetCommon.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kRowClassName[] = "EventLogItem";
constexpr char kTimestampKey[] = "Events.Timestamp";
constexpr char kTwoDigits[] = "%02d";
constexpr int32_t kOutlineSize = 1;
constexpr int32_t kTimeColumn = 0;
constexpr int32_t kMessageColumn = 1;
constexpr int32_t kLeftTopWrapped = 0;
// Room under the measured message.
constexpr int32_t kRowPadding = 2;
constexpr int32_t kRecordTag = 0;
constexpr int32_t kEndTag = -1;

int32_t g_nextEventLogId = 0;

// Without a platform or a string table the label itself comes back, so the row then shows its key.
str LocalisedText(const str& label, const str& a1 = str(), const str& a2 = str(), const str& a3 = str(),
                  const str& a4 = str(), const str& a5 = str())
{
    TStringTable* strings = TPlatform::Get() ? TPlatform::Get()->GetStringTable() : nullptr;
    return strings ? strings->GetString(label, a1, a2, a3, a4, a5) : label;
}

str Outlined(const str& text)
{
    return str::Format(WidgetCommon::kOutlineOpenFormat, kOutlineSize) + text + WidgetCommon::kOutlineClose;
}

// One record after its tag: the counter, then the row; false when the file ends or is damaged first.
bool ReadEventLogRecord(SaveFile& file, int32_t& nextId, EventLogEntry& entry, int32_t& id)
{
    // The reads follow the order of the writes in EventLogItem::Save. The first failure ends the
    // chain with the outputs partly filled, so the caller drops them on false.
    if (!file.ReadInt32(nextId) || !file.ReadInt32(entry.hour) || !file.ReadInt32(entry.minute) ||
        !file.ReadInt32(entry.mapPoint.x) || !file.ReadInt32(entry.mapPoint.y) ||
        !file.ReadString(entry.messageKey))
        return false;
    for (str& argument : entry.arguments)
        if (!file.ReadString(argument))
            return false;
    return file.ReadInt32(id);
}

} // namespace

EventLogItem::EventLogItem() = default;

EventLogItem::~EventLogItem()
{
    // An expired event puts its row on the shell's deferred deletions.
    ForgetDeferredWindow(this);
}

TWindow* EventLogItem::Create()
{
    return new EventLogItem;
}

TWindow::TTypeTag EventLogItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&EventLogItem::Create);
}

const char* EventLogItem::GetClassName() const
{
    return kRowClassName;
}

bool EventLogItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool EventLogItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool EventLogItem::OnMouseDown(const TPoint&)
{
    if (EarthView* view = FindEarthView())
        view->CenterOnMapPoint(m_entry.mapPoint);
    return true;
}

bool EventLogItem::Compare(const MultiColumnListItem* other, int32_t) const
{
    // The kind check has to come before the cast. Null, a row of another class and an equal number
    // give false; the column plays no part.
    const auto* row =
        other && other->IsKindOf(GetCreateFn()) ? static_cast<const EventLogItem*>(other) : nullptr;
    return row && m_id < row->m_id;
}

void EventLogItem::SetTextColor(const TColor& colour)
{
    for (TText* cell : {m_timeCell, m_messageCell})
    {
        if (!cell)
            continue;
        cell->SetColor(colour);
        cell->SetDrawFactor(colour.a);
    }
}

// The row has to be in its list already, because the column's x and width and the font come from
// the parent. Under a parent that is no ListControl the font name is empty and the size 0. The
// cell becomes a child of the row.
TText* EventLogItem::MakeCell(const str& text, int32_t column)
{
    const ListControl* list = CastToListControl(GetParent());
    auto* cell = new TText;
    cell->Setup(text, GetParentPairSecond(column), GetHeight(), kLeftTopWrapped,
                list ? list->GetFont() : str(), list ? list->GetFontSize() : 0,
                list ? list->GetFontColour() : TColor());
    AddChild(cell, true);
    cell->SetPosition(GetParentPairFirst(column), 0);
    return cell;
}

void EventLogItem::SetData(const EventLogEntry& entry)
{
    // Only a row without a number draws on the counter. A row restored with number 5 keeps it, so
    // a marker saved with event number 5 still finds its row.
    if (m_id < 0)
        m_id = g_nextEventLogId++;
    m_entry = entry;
    SetName(str::Format(kNameFormat, m_id));
    const str time = LocalisedText(kTimestampKey, str::Format(kTwoDigits, entry.hour),
                                   str::Format(kTwoDigits, entry.minute), str::Format("%d", entry.mapPoint.x),
                                   str::Format("%d", entry.mapPoint.y));
    const auto& a = entry.arguments;
    const str message = LocalisedText(entry.messageKey, a[0], a[1], a[2], a[3], a[4]);
    m_timeCell = MakeCell(Outlined(time), kTimeColumn);
    m_messageCell = MakeCell(Outlined(message), kMessageColumn);
    // The message is laid out in its column's width first and measured afterwards. A text
    // rectangle from 0 to 30 gives 30 + 2 = 32, and both cells and the row take that height in
    // place of the earlier one.
    const TRect measured = m_messageCell->GetTextRect();
    const int32_t height = measured.bottom - measured.top + kRowPadding;
    for (TWindow* window : {static_cast<TWindow*>(m_timeCell), static_cast<TWindow*>(m_messageCell),
                            static_cast<TWindow*>(this)})
        window->SetSize(window->GetWidth(), height);
}

void EventLogItem::Save(SaveFile& file) const
{
    file.WriteInt32(g_nextEventLogId);
    file.WriteInt32(m_entry.hour);
    file.WriteInt32(m_entry.minute);
    file.WriteInt32(m_entry.mapPoint.x);
    file.WriteInt32(m_entry.mapPoint.y);
    file.WriteString(m_entry.messageKey);
    for (const str& argument : m_entry.arguments)
        file.WriteString(argument);
    file.WriteInt32(m_id);
}

EventLogItem* CastToEventLogItem(TWindow* window)
{
    return window && window->IsKindOf(EventLogItem::GetCreateFn()) ? static_cast<EventLogItem*>(window)
                                                                   : nullptr;
}

int32_t GetNextEventLogId()
{
    return g_nextEventLogId;
}

void SetNextEventLogId(int32_t id)
{
    g_nextEventLogId = id;
}

ListControl* FindEventLog()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* screen = manager ? manager->GetScreenWindow() : nullptr;
    return screen ? CastToListControl(screen->FindChild(EventLogItem::kListName, TWindow::kUnlimitedDepth))
                  : nullptr;
}

EventLogItem* FindEventLogRow(int32_t id)
{
    ListControl* list = FindEventLog();
    return list ? CastToEventLogItem(list->FindChild(str::Format(EventLogItem::kNameFormat, id), 1))
                : nullptr;
}

EventLogItem* AddEventLogRow(ListControl& list, const EventLogEntry& entry, int32_t id)
{
    auto* row = new EventLogItem;
    // kNoId passes through here unchanged and tells SetData to take the next number.
    row->SetId(id);
    // A scale of 1.25 gives 62.5, floored to 62. The height is provisional: MakeCell lays the
    // texts out with it, then SetData replaces it.
    const auto height =
        static_cast<int32_t>(std::floor(GetScreenLayout().screenScaleY * EventLogItem::kRowHeight));
    row->SetSize(list.GetItemWidth(), height);
    if (!list.AddChild(row, true))
        return nullptr;
    row->SetData(entry);
    return row;
}

void SaveEventLogSection(SaveFile& file)
{
    if (ListControl* list = FindEventLog())
    {
        for (TWindow* window : list->GetRows())
        {
            if (const EventLogItem* row = CastToEventLogItem(window))
            {
                file.WriteInt32(kRecordTag);
                row->Save(file);
            }
        }
    }
    // Written even when there are no rows, as the loader returns false when it meets no end tag.
    file.WriteInt32(kEndTag);
}

bool LoadEventLogSection(SaveFile& file)
{
    ListControl* list = FindEventLog();
    if (list)
        list->Clear();
    int32_t tag = 0;
    while (file.ReadInt32(tag))
    {
        if (tag < kRecordTag)
        {
            if (list)
                list->SortItems(0, true);
            return true;
        }
        int32_t nextId = 0;
        int32_t id = EventLogItem::kNoId;
        EventLogEntry entry;
        if (!ReadEventLogRecord(file, nextId, entry, id))
            return false;
        // The counter is repeated in each record and the last one read stays. With a counter of 7
        // and rows 3 and 5, the next new event takes 7, so no number is used twice. A section
        // without records leaves the counter as it was.
        g_nextEventLogId = nextId;
        if (list)
            AddEventLogRow(*list, entry, id);
    }
    // The file ended before an end tag. Rows added up to then stay in the list, unsorted.
    return false;
}

} // namespace Skarvelans
