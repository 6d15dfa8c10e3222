#pragma once

#include "game/widgets/ComboBox.h"
#include "game/widgets/MultiColumnListItem.h"

#include <cstdint>

namespace KW50
{
class TButton;
}

namespace Skarvelans
{

class Base;
class Soldier;

// A soldier's row in the personnel screen's roster: rank, name (a double click opens his equipment), six
// stats coloured by value, role, a status combo that boards him on one of the base's aircraft, and a check
// box. Its create function is also the type tag other screens test a row with.
class SoldierMenuItem : public MultiColumnListItem, public ComboBox::SelectionListener
{
public:
    static constexpr char kStatusCombo[] = "statuscombo";
    static constexpr char kUnassigned[] = "unassigned";
    static constexpr char kWounded[] = "wounded";

    SoldierMenuItem();
    ~SoldierMenuItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Builds the row's cells; the caller has named, sized and added it to its list.
    void SetData(Soldier* soldier, Base* base);
    // Columns 0..10: rank points, name (descending names first), the six stats, role (descending), aircraft
    // name, set check box.
    bool Compare(const MultiColumnListItem* other, int32_t column) const override;
    // Flips the check box without sound or action.
    void ToggleCheckbox() override;
    // The status combo's choice: the soldier leaves his aircraft, boards the chosen one, and the roster is
    // rebuilt.
    void OnSelectionChanged(const KW50::str& name, ComboBox* box) override;

    // Whole days until a soldier below half health is back at half: the missing hit points rounded up, at
    // the base's healing hours per percent, rounded up to days.
    static int32_t GetWoundedDays(const Soldier& soldier, const Base* base);
    // Current over maximum hit points; 0 without a maximum.
    static float GetHealthRatio(const Soldier& soldier);

    Soldier* GetSoldier() const { return m_soldier; }
    bool IsChecked() const;

private:
    void BuildStatusCombo(int32_t x, int32_t width);

    Soldier* m_soldier = nullptr;
    Base* m_base = nullptr;
};

// The window when it is a SoldierMenuItem, else null, also for null.
SoldierMenuItem* CastToSoldierMenuItem(KW50::TWindow* window);

} // namespace Skarvelans
