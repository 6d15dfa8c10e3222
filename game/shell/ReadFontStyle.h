#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"

#include <cstdint>

namespace KW50
{
class TLuaTable;
}

namespace Skarvelans
{

// The font of a widget description's "font" table: its first entry the font name, its second the size
// (truncated), its third the colour as a table of r, g, b, a (missing components 0; an entry that is not
// a table gives transparent black). Without a table, or for entries it lacks: the game font at size 1
// in white.
struct FontStyle
{
    KW50::str name{"fonts/skarvelans.mvec"};
    int32_t size = 1;
    KW50::TColor colour{1.0f, 1.0f, 1.0f, 1.0f};
};

FontStyle ReadFontStyle(const KW50::TLuaTable* font);

} // namespace Skarvelans
