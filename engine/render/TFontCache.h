#pragma once

#include "engine/foundation/str.h"

namespace KW50
{

class TMiniVecFont;

// The process-wide cache of vector fonts by requested name. Fonts stay until DeleteAll (at shutdown);
// nothing evicts them, so the pointers handed out stay valid until then. Main thread only.
class TFontCache
{
public:
    // The name that stands for the built-in font.
    static constexpr const char* kBuiltInName = "__DEFAULT";
    // The font used for a file that cannot be opened, and for characters a face lacks.
    static constexpr const char* kDefaultFontFile = "fonts/default.mvec";

    // The font of the name: the cached one; the built-in font for "__DEFAULT"; otherwise the file
    // read through the file layer, or "fonts/default.mvec" when it cannot be opened, or the built-in
    // font when that fails too. The result is cached under the requested name, so a missing file is
    // looked for once. Never null: a file that is not an "MVC4" font gives an empty font.
    static TMiniVecFont* GetFont(const str& name);
    // Deletes every font (and forgets the rasterizer's cached spans, which point into them).
    static void DeleteAll();
    static int32_t GetCount();
};

// Shorthand for TFontCache::GetFont.
inline TMiniVecFont* GetFont(const str& name)
{
    return TFontCache::GetFont(name);
}

} // namespace KW50
