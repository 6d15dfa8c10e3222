/*
 * Makes one list row out of two text windows, a unit's name and its hit points. Build does the
 * work: it takes font, size and normal colour from the list and asks the row for the place of each
 * column. The row stores no pointer to the unit, so it shows the values of the moment it was
 * built.
 */
#include "game/groundcombat/combatwindow/debrief/SoldiersLeavingItem.h"

#include "engine/foundation/TColor.h"
#include "engine/ui/TText.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/model/Soldier.h"
#include "game/widgets/ListControl.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The engine text window's layout flags of both texts.
constexpr int32_t kLeavingTextFlags = 0x14;
constexpr int32_t kLeavingNameColumn = 0;
constexpr int32_t kLeavingHitPointsColumn = 1;
constexpr TColor kLeavingNoHitPointsColour{1.0f, 0.0f, 0.0f, 1.0f};

const Soldier* LeavingSoldierRecord(const ICombatObject& unit)
{
    // Null stands both for a unit that is no ICharacter and for one without a record, so the
    // caller tests one pointer.
    const auto* character = dynamic_cast<const ICharacter*>(&unit);
    return character ? character->soldier : nullptr;
}

} // namespace

SoldiersLeavingItem::SoldiersLeavingItem() = default;

SoldiersLeavingItem::~SoldiersLeavingItem() = default;

TWindow* SoldiersLeavingItem::Create()
{
    return new SoldiersLeavingItem;
}

TWindow::TTypeTag SoldiersLeavingItem::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SoldiersLeavingItem::Create);
}

const char* SoldiersLeavingItem::GetClassName() const
{
    return "SoldiersLeavingItem";
}

bool SoldiersLeavingItem::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || MultiColumnListItem::IsKindOf(tag);
}

bool SoldiersLeavingItem::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void SoldiersLeavingItem::Build(const ICombatObject& unit, const ListControl& list)
{
    hoverHighlightColour = list.GetHighlightColour();
    selectedHighlightColour = list.GetHighlightColour();
    const auto addText = [&](const char* name, const str& text, int32_t column, const TColor& colour)
    {
        auto* label = new TText;
        label->SetName(str(name));
        // A column's pair holds its left edge first and its width second; the label gets the width
        // here and the edge below.
        label->Setup(text, GetParentPairSecond(column), GetHeight(), kLeavingTextFlags, list.GetFont(),
                     list.GetFontSize(), colour);
        AddChild(label, true);
        label->SetPosition(GetParentPairFirst(column), 0);
    };
    const Soldier* record = LeavingSoldierRecord(unit);
    // The text shows the ranked name, while the dialog names the row itself after the plain one.
    addText(kNameLabel, record ? record->GetRankedName() : unit.name, kLeavingNameColumn,
            list.GetFontColour());
    // The colour is chosen from the raw value and the text clamps it: a unit at -7 of 60 reads
    // "0/60 HP" in red.
    const bool noHitPoints = unit.hitPoints <= 0;
    addText(kHitPointsLabel, str::Format("%d/%d HP", std::max(unit.hitPoints, 0), unit.maxHitPoints),
            kLeavingHitPointsColumn, noHitPoints ? kLeavingNoHitPointsColour : list.GetFontColour());
}

} // namespace Skarvelans
