#pragma once

#include "engine/foundation/str.h"
#include "game/widgets/MultiColumnListItem.h"

#include <cstdint>

namespace KW50
{
class TButton;
}

namespace Skarvelans
{

class Base;
struct ManufactureProject;

// One row of the workshop's order list: the project's name, produced/ordered units with "-" and "+", the
// unit cost, the engineers with "-" and "+", the time to completion, the total cost and a cancel button,
// laid out in the parent list's seven columns. The row keeps only the project's name and finds the order
// in the current base again at every click.
class WorkshopMenuItem : public MultiColumnListItem
{
public:
    WorkshopMenuItem();
    ~WorkshopMenuItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // The first call builds the row for the order (null: an empty row of dashes); later calls with an
    // order refresh its units, engineers, time and total cost.
    void SetData(const ManufactureProject* order);
    // The reaction to the row's buttons, by their names; nothing happens when the base has no order of
    // the row's project any more.
    void OnButton(KW50::TButton* button);
    // The base has the row's order and room for one more unit of its kind; reason names what is missing.
    bool CanAddUnit(KW50::str& reason) const;
    // "Infinite" without engineers (or a workshop that makes nothing), "None" with nothing left to make,
    // else the days and hours left.
    static KW50::str FormatCompletionTime(const ManufactureProject& order, const Base* base);

    const KW50::str& GetProjectName() const { return m_projectName; }
    // The current base: the hosting workshop view's; null outside one.
    Base* GetBase() const;

private:
    void Build(const ManufactureProject* order);
    void Refresh(const ManufactureProject& order);
    // Runs the step-button script and renames its one button, placed at x and centred vertically.
    void AddStepButton(const char* script, const char* created, const char* name, int32_t x);

    bool m_built = false;
    KW50::str m_projectName;
};

} // namespace Skarvelans
