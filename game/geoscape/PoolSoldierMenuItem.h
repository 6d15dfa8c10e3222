#pragma once

#include "game/widgets/MultiColumnListItem.h"

namespace Skarvelans
{

class Soldier;

// A recruit's row in the soldier pool dialog: the callsign (or the name) and the six effective stats, each
// stat in the colour of its value. The row is named with the recruit's place in the pool.
class PoolSoldierMenuItem : public MultiColumnListItem
{
public:
    PoolSoldierMenuItem();
    ~PoolSoldierMenuItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Builds the cells in the parent list's first seven columns; the caller has sized the row and added it
    // to its list. A column the list lacks gets no cell.
    void SetSoldier(Soldier* soldier);
    Soldier* GetSoldier() const { return m_soldier; }

private:
    Soldier* m_soldier = nullptr;
};

} // namespace Skarvelans
