#include "game/shell/ReadFontStyle.h"

#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TLuaTable.h"

#include <lua.hpp>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr double kNameEntry = 1.0;
constexpr double kSizeEntry = 2.0;
constexpr double kColourEntry = 3.0;

// A colour entry that is there but is not a table reads as transparent black.
const TColor kNoColour(0.0f, 0.0f, 0.0f, 0.0f);

bool HasEntry(const TLuaTable& table, double index)
{
    if (!table.PushField(index))
        return false;
    lua_pop(table.GetLuaState(), 1);
    return true;
}

} // namespace

FontStyle ReadFontStyle(const TLuaTable* font)
{
    FontStyle style;
    if (!font)
        return style;
    style.name = font->GetString(kNameEntry, style.name);
    style.size = LuaNumberToInt(font->GetNumber(kSizeEntry, static_cast<double>(style.size)));
    if (HasEntry(*font, kColourEntry))
        style.colour = font->GetColorAt(kColourEntry, kNoColour);
    return style;
}

} // namespace Skarvelans
