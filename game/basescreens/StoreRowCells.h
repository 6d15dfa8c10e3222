#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"
#include "engine/ui/TButton.h"

#include <cstdint>

namespace KW50
{
class TWindow;
}

namespace Skarvelans
{

class MultiColumnListItem;

// Builds the cells of a stores row in its parent list's columns: texts in the list's font, step buttons
// from the shared step-button scripts, and coloured bars.
class StoreRowCells
{
public:
    // Left aligned, vertically centred, no wrap; and also centred horizontally.
    static constexpr int32_t kLeftFlags = 0x14;
    static constexpr int32_t kCentredFlags = 0x15;

    explicit StoreRowCells(MultiColumnListItem& row);

    // A text cell over the whole column; name may be null.
    void AddText(int32_t column, const char* name, const KW50::str& text, int32_t flags);
    // The column's "-" (add false) or "+" step button, named and given the action (owned by the button).
    KW50::TWindow* AddStepButton(int32_t column, bool add, const char* name, KW50::TButton::Action* action);
    // A bar of the row's height and 80 % of half the column's width, centred in the column.
    void AddBar(int32_t column, const KW50::TColor& colour);

private:
    MultiColumnListItem& m_row;
    KW50::str m_font;
    int32_t m_fontSize = 0;
    KW50::TColor m_colour;
};

// Sets the text of the row's direct child of that name when it is a text.
void SetRowText(KW50::TWindow& row, const char* name, const KW50::str& text);

} // namespace Skarvelans
