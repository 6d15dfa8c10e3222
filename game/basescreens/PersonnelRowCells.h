#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace KW50
{
class TButton;
class TWindow;
} // namespace KW50

namespace Skarvelans
{

class MultiColumnListItem;
class ScalingText;
class Soldier;

// The cells that the personnel screen's rows share: texts laid out in the parent list's columns, stat
// cells with a coloured band, and the check box of the row's script.

// Layout flags of a cell: vertically centred on one line, left aligned or centred.
inline constexpr int32_t kRowTextLeft = 0x14;
inline constexpr int32_t kRowTextCentred = 0x15;
inline constexpr char kRowCheckbox[] = "checkbox";
// Both soldier rows show the six stats in these columns: action points, resilience, strength, accuracy,
// reflexes, bravery.
inline constexpr int32_t kFirstStatColumn = 2;
inline constexpr int32_t kLastStatColumn = 7;

// The soldier's stat of a stat column; 0 for another column.
int32_t GetSoldierStat(const Soldier& soldier, int32_t column);

// The row's highlight and selection colours from the Lua table "personnel_list_colors", when it exists.
void ReadPersonnelRowColours(MultiColumnListItem& row);
// A text cell in the list's font and colour at the column, as tall as the row; null (nothing added) when
// the list has no such column.
ScalingText* AddRowText(MultiColumnListItem& row, int32_t column, const KW50::str& text, int32_t flags);
// A centred stat value over a band of its stat colour, the band "personnel_color_area" of the row high.
void AddRowStat(MultiColumnListItem& row, int32_t column, int32_t value);
// The row script's "checkbox" centred in the column, two thirds of the column's width or the row's height,
// whichever is smaller; null when the script made none.
KW50::TButton* AddRowCheckbox(MultiColumnListItem& row, int32_t column);
// The row's "checkbox" when it is a button, else null.
KW50::TButton* FindRowCheckbox(const KW50::TWindow& row);
bool IsRowChecked(const KW50::TWindow& row);

} // namespace Skarvelans
