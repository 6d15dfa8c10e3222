#pragma once

#include "game/geoscape/DeadSoldierInfo.h"
#include "game/widgets/MultiColumnListItem.h"

#include <cstdint>

namespace Skarvelans
{

// A row of the personnel screen's memorial wall: a fallen or missing soldier's name, kills, missions, last
// mission, date and fate, from its own copy of the record.
class DeadSoldierMenuItem : public MultiColumnListItem
{
public:
    // The fate text of a record of neither known fate; not a string-table label.
    static constexpr char kUnknownFate[] = "Unknown";

    DeadSoldierMenuItem();
    ~DeadSoldierMenuItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Copies the record and builds the row's cells; the caller has named, sized and added it to its list.
    void SetData(const DeadSoldierInfo& record);
    // Columns 0..5: name, kills (most first), missions, mission and date as texts, fate.
    bool Compare(const MultiColumnListItem* other, int32_t column) const override;

    const DeadSoldierInfo& GetRecord() const { return m_record; }

private:
    DeadSoldierInfo m_record;
};

} // namespace Skarvelans
