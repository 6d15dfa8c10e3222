#pragma once

#include "engine/ui/TButton.h"
#include "game/widgets/MultiColumnListItem.h"

#include <cstdint>

namespace Skarvelans
{

class PersonnelView;
class Soldier;

// A recruit's row in the personnel screen's hire list: rank, name, six stats coloured by value and a check
// box that can be set only while the base has living space and the organisation the funds for one more
// hire. Made by the personnel view only.
class HireSoldierMenuItem : public MultiColumnListItem
{
public:
    // The check box's click, run before the box flips: keeps the view's pending hires within the limits.
    class CheckAction : public KW50::TButton::Action
    {
    public:
        explicit CheckAction(PersonnelView* view) : m_view(view) {}
        void Execute(KW50::TButton* button) override;

    private:
        PersonnelView* m_view;
    };

    HireSoldierMenuItem();
    ~HireSoldierMenuItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // Builds the row's cells; the caller has named, sized and added it to its list.
    void SetData(Soldier* soldier, PersonnelView* view);
    // Columns 0..8: rank points, name, the six stats, set check box.
    bool Compare(const MultiColumnListItem* other, int32_t column) const override;
    // A click anywhere on the row clicks its check box, limits included.
    void ToggleCheckbox() override;

    Soldier* GetSoldier() const { return m_soldier; }

private:
    Soldier* m_soldier = nullptr;
};

} // namespace Skarvelans
