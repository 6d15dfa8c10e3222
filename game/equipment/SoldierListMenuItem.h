#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"
#include "game/widgets/MultiColumnListItem.h"

#include <cstdint>

namespace KW50
{
class TText;
}

namespace Skarvelans
{

class ListControl;

// One row of the soldier equipment screen's soldier list: the running number and the soldier's text. The
// row's name is the soldier's index in the screen's soldier source; the placeholder rows of free aircraft
// seats carry negative indices and are disabled.
class SoldierListMenuItem : public MultiColumnListItem
{
public:
    // The row colours the list refill gives every row.
    static inline const KW50::TColor kHoverColour{0.08f, 0.08f, 0.16f, 1.0f};
    static inline const KW50::TColor kSelectedColour{0.08f, 0.08f, 0.08f, 1.0f};

    SoldierListMenuItem();
    ~SoldierListMenuItem() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The list's default text colour stands for the row's own colour.
    void SetTextColor(const KW50::TColor& colour) override;

    // Lays the row out in the list's first two columns and adds it to the list.
    void SetUp(int32_t index, int32_t number, const KW50::str& text, const KW50::TColor& colour,
               ListControl& list);
    // White while the row is the selected one, its own colour otherwise.
    void SetHighlighted(bool on);
    const KW50::TColor& GetOwnColour() const { return m_ownColour; }

private:
    KW50::TText* m_nameText = nullptr;
    KW50::TColor m_ownColour{1.0f, 1.0f, 1.0f, 1.0f};
};

// The window when it is a SoldierListMenuItem, else null, also for null.
SoldierListMenuItem* CastToSoldierListMenuItem(KW50::TWindow* window);

} // namespace Skarvelans
