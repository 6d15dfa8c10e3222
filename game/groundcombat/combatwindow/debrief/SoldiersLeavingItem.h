#pragma once

#include "game/widgets/MultiColumnListItem.h"

namespace Skarvelans
{

class ICombatObject;
class ListControl;

// One row of the soldiers-leaving dialog: a unit that would stay behind, its name in the list's first
// column and its hit points in the second (red once they are gone).
class SoldiersLeavingItem : public MultiColumnListItem
{
public:
    static constexpr const char* kNameLabel = "nameLabel";
    static constexpr const char* kHitPointsLabel = "hitPointsLabel";

    SoldiersLeavingItem();
    ~SoldiersLeavingItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Takes the list's highlight colour for both row colours and adds the two texts, in the list's font,
    // for the unit. The row has been sized and added to the list.
    void Build(const ICombatObject& unit, const ListControl& list);
};

} // namespace Skarvelans
