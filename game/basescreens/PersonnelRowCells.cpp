/*
 * Fills the rows of a personnel list with text cells, stat cells and a check box. Text and stat
 * cells go through one helper that takes font, size and column places from the list the row sits
 * in, so a row must be in its list before they are added. The check box comes from a Lua script
 * instead: its size is handed over in two globals, the script runs on the row, and the button is
 * then looked up by window name.
 */
#include "game/basescreens/PersonnelRowCells.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Soldier.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/MultiColumnListItem.h"
#include "game/widgets/ScalingText.h"

#include <algorithm>
#include <memory>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kRowColoursTable[] = "personnel_list_colors";
constexpr char kColourAreaGlobal[] = "personnel_color_area";
constexpr char kCheckboxScript[] = "scripts/checkbox_personnel.lua";
// The check box is this part of the smaller of column width and row height.
constexpr int32_t kCheckboxNumerator = 2;
constexpr int32_t kCheckboxDenominator = 3;
// The stat bands run from light green to white, on which the list's white text would all but vanish:
// their values are written in black, which stands out from every band.
const TColor kStatTextColour{0.0f, 0.0f, 0.0f, 1.0f};

TWindowScript* PersonnelRowScript()
{
    TWindowManager* manager = GetWindowManager();
    return manager ? manager->GetScript() : nullptr;
}

using StatGetter = int32_t (Soldier::*)() const;
// Indexed by column minus kFirstStatColumn, so the order must match the columns: column 5 gives
// index 3, accuracy.
constexpr StatGetter kStats[] = {&Soldier::GetActionPoints, &Soldier::GetResilience, &Soldier::GetStrength,
                                 &Soldier::GetAccuracy,     &Soldier::GetReflexes,   &Soldier::GetBravery};

} // namespace

int32_t GetSoldierStat(const Soldier& soldier, int32_t column)
{
    // Keeps the index below within the six getters.
    if (column < kFirstStatColumn || column > kLastStatColumn)
        return 0;
    return (soldier.*kStats[column - kFirstStatColumn])();
}

void ReadPersonnelRowColours(MultiColumnListItem& row)
{
    TWindowScript* script = PersonnelRowScript();
    if (!script)
        return;
    // The table object is owned here and freed on return.
    std::unique_ptr<TLuaTable> colours(script->GetGlobalTable(str(kRowColoursTable)));
    if (!colours)
        return;
    row.hoverHighlightColour = colours->GetColor("hcolor", row.hoverHighlightColour);
    row.selectedHighlightColour = colours->GetColor("scolor", row.selectedHighlightColour);
}

namespace
{

ScalingText* AddColouredRowText(MultiColumnListItem& row, int32_t column, const str& text, int32_t flags,
                                const TColor* colour)
{
    const ListControl* list = CastToListControl(row.GetParent());
    // A row outside a list, or a list without this column, gets no cell.
    if (!list || !list->HasColumn(column))
        return nullptr;
    const TColor textColour = colour ? *colour : list->GetFontColour();
    auto* cell = new ScalingText;
    if (!cell->Setup(text, row.GetParentPairSecond(column), row.GetHeight(), flags, list->GetFont(),
                     list->GetFontSize(), textColour))
    {
        // The cell has no parent window yet, so it has to be deleted by hand.
        delete cell;
        return nullptr;
    }
    cell->SetFontSize(list->GetFontSize());
    cell->SetNormalColour(textColour);
    // A cell of its own colour keeps it under the mouse too.
    if (colour)
        cell->SetHoverColour(textColour);
    cell->SetText(text);
    cell->SetPosition(row.GetParentPairFirst(column), 0);
    row.AddChild(cell, true);
    return cell;
}

} // namespace

ScalingText* AddRowText(MultiColumnListItem& row, int32_t column, const str& text, int32_t flags)
{
    return AddColouredRowText(row, column, text, flags, nullptr);
}

void AddRowStat(MultiColumnListItem& row, int32_t column, int32_t value)
{
    ScalingText* cell =
        AddColouredRowText(row, column, str::Format("%d", value), kRowTextCentred, &kStatTextColour);
    TWindowScript* script = PersonnelRowScript();
    // There is no cell when the list lacks the column. Without a script the band's area falls back
    // to 1.0.
    if (cell)
        cell->SetBackground(GetStatColour(value, true),
                            script ? static_cast<float>(script->GetGlobalNumber(str(kColourAreaGlobal))) : 1.0f);
}

TButton* AddRowCheckbox(MultiColumnListItem& row, int32_t column)
{
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!script)
        return nullptr;
    const int32_t x = row.GetParentPairFirst(column);
    const int32_t width = row.GetParentPairSecond(column);
    // Multiplying before dividing keeps the integer result useful: width 50 and height 32 give 2 *
    // 32 / 3 = 21, while 2 / 3 first would give 0.
    const int32_t size = kCheckboxNumerator * std::min(width, row.GetHeight()) / kCheckboxDenominator;
    // Both globals must be set before the script runs, as they carry the size to it.
    script->SetGlobalNumber("checkboxwidth", size);
    script->SetGlobalNumber("checkboxheight", size);
    manager->RunScriptFile(&row, str(kCheckboxScript));
    TButton* box = FindRowCheckbox(row);
    // Centres by the button's actual size, not the requested one. With x 100, width 50, row height
    // 32 and a 21 by 21 button, it lands at 115, 5.
    if (box)
        box->SetPosition(x + width / 2 - box->GetWidth() / 2, (row.GetHeight() - box->GetHeight()) / 2);
    return box;
}

TButton* FindRowCheckbox(const TWindow& row)
{
    TWindow* window = row.FindChild(kRowCheckbox, 1);
    // The type check comes first because the name alone does not make the static_cast valid.
    return window && window->IsKindOf(TButton::GetCreateFn()) ? static_cast<TButton*>(window) : nullptr;
}

// A row without a check box counts as unchecked.
bool IsRowChecked(const TWindow& row)
{
    const TButton* box = FindRowCheckbox(row);
    return box && box->IsToggled();
}

} // namespace Skarvelans
