/*
 * Builds one row of the memorial list and orders such rows against one another. SetData keeps a
 * copy of the record and creates the cells from it; Compare later works on the copies, not on the
 * cells' texts. Both use the same column numbers, so renumbering a column moves its cell and its
 * sorting together. The address of Create serves as the type tag by which Compare recognises a row
 * of its own kind.
 */
#include "game/basescreens/DeadSoldierMenuItem.h"

#include "game/basescreens/PersonnelRowCells.h"
#include "game/campaign/FormatLocalizedText.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

enum MemorialColumn : int32_t
{
    kMemorialName = 0,
    kMemorialKills = 1,
    kMemorialMissions = 2,
    kMemorialMission = 3,
    kMemorialDate = 4,
    kMemorialFate = 5,
};

// Any value other than the two known fates falls through to the fixed text, so a row is never left
// without a fate.
str FateText(int32_t fate)
{
    if (fate == DeadSoldierInfo::kKilledInAction)
        return FormatLocalizedText("GC.MissionEnd.KilledInAction");
    if (fate == DeadSoldierInfo::kMissingInAction)
        return FormatLocalizedText("GC.MissionEnd.MissedInAction");
    return str(DeadSoldierMenuItem::kUnknownFate);
}

} // namespace

DeadSoldierMenuItem::DeadSoldierMenuItem() = default;

DeadSoldierMenuItem::~DeadSoldierMenuItem() = default;

TWindow* DeadSoldierMenuItem::Create()
{
    return new DeadSoldierMenuItem;
}

TWindow::TTypeTag DeadSoldierMenuItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&DeadSoldierMenuItem::Create);
}

const char* DeadSoldierMenuItem::GetClassName() const
{
    return "DeadSoldierMenuItem";
}

bool DeadSoldierMenuItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool DeadSoldierMenuItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void DeadSoldierMenuItem::SetData(const DeadSoldierInfo& record)
{
    m_record = record;
    ReadPersonnelRowColours(*this);
    // Removes the cells of an earlier call, so that filling the row again does not add a second
    // set.
    DeleteChildren();
    AddRowText(*this, kMemorialName, record.name, kRowTextLeft);
    AddRowText(*this, kMemorialKills, str::Format("%d", record.kills), kRowTextCentred);
    AddRowText(*this, kMemorialMissions, str::Format("%d", record.missions), kRowTextCentred);
    AddRowText(*this, kMemorialMission, record.missionText, kRowTextLeft);
    AddRowText(*this, kMemorialDate, record.date, kRowTextCentred);
    AddRowText(*this, kMemorialFate, FateText(record.fate), kRowTextCentred);
}

bool DeadSoldierMenuItem::Compare(const MultiColumnListItem* other, int32_t column) const
{
    // The tag test must come before the static_cast below; a null or foreign row is answered as
    // not ordered before this one.
    if (!other || !other->IsKindOf(GetCreateFn()))
        return false;
    const DeadSoldierInfo& a = m_record;
    const DeadSoldierInfo& b = static_cast<const DeadSoldierMenuItem*>(other)->m_record;
    switch (column)
    {
    case kMemorialName:
        return a.name < b.name;
    case kMemorialKills:
        // The comparison is turned round for this column alone: 7 kills go before 3, while 3
        // missions go before 7.
        return a.kills > b.kills;
    case kMemorialMissions:
        return a.missions < b.missions;
    case kMemorialMission:
        return a.missionText < b.missionText;
    case kMemorialDate:
        // The date is compared as the text it is, day first.
        return a.date < b.date;
    case kMemorialFate:
        // Orders by the stored fate number, not by the localized text in the cell.
        return a.fate < b.fate;
    default:
        return false;
    }
}

} // namespace Skarvelans
