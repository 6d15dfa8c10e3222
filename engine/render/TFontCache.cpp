/*
 * Keeps loaded fonts in one map from requested name to owned font, filled on the first request for
 * a name. A request that misses the map gathers bytes from the built-in data, the named file or
 * the default file, builds a font from them and stores it even when it holds no glyphs. Callers
 * get a raw pointer while the map keeps ownership, so no such pointer may be used after DeleteAll.
 */
#include "engine/render/TFontCache.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/render/BuiltInFont.h"
#include "engine/render/TMiniVecFont.h"
#include "engine/render/TMwMiniVecDraw.h"

#include <map>
#include <memory>
#include <vector>

namespace KW50
{

namespace
{
using TFontMap = std::map<str, std::unique_ptr<TMiniVecFont>>;

TFontMap& Fonts()
{
    static TFontMap fonts;
    return fonts;
}

std::vector<uint8_t> CopyBuiltIn()
{
    const uint8_t* data = GetBuiltInFontData();
    return std::vector<uint8_t>(data, data + GetBuiltInFontSize());
}

// The whole file, or false when it cannot be opened.
bool ReadWholeFile(const str& name, std::vector<uint8_t>& bytes)
{
    TFile file;
    if (!file.Open(name, kFileModeRead))
        return false;
    // The size is the position at the end of the file; the seek back to the start must follow, or
    // Read would begin at the end.
    file.Seek(0, kSeekEnd);
    const int32_t size = file.Tell();
    file.Seek(0, kSeekStart);
    bytes.assign(static_cast<size_t>(size > 0 ? size : 0), 0);
    const int32_t read = bytes.empty() ? 0 : file.Read(bytes.data(), size);
    // A short read keeps what arrived; the font checks every offset against the size it gets.
    bytes.resize(static_cast<size_t>(read > 0 ? read : 0));
    // True even when nothing was read: a file that opens but is empty gives an empty font, not the
    // default file.
    return true;
}
} // namespace

TMiniVecFont* TFontCache::GetFont(const str& name)
{
    TFontMap& fonts = Fonts();
    if (auto found = fonts.find(name); found != fonts.end())
        return found->second.get();

    std::vector<uint8_t> bytes;
    if (name == kBuiltInName)
        bytes = CopyBuiltIn();
    else if (!ReadWholeFile(name, bytes) && !ReadWholeFile(kDefaultFontFile, bytes))
        bytes = CopyBuiltIn();

    auto font = std::make_unique<TMiniVecFont>(std::move(bytes), name);
    if (font->IsEmpty())
        LogWrite(
            str::Format("Font %s is not an MVC4 font; its text falls back to the default font", name.CStr()));
    else if (font->GetCount() < font->GetDeclaredCount())
        LogWrite(str::Format("Font %s is cut short: %d of its %d glyphs kept", name.CStr(), font->GetCount(),
                             font->GetDeclaredCount()));
    // Taken before the move below leaves font null; the object itself does not move, so the
    // pointer stays good.
    TMiniVecFont* result = font.get();
    fonts.emplace(name, std::move(font));
    return result;
}

void TFontCache::DeleteAll()
{
    // Cached spans are keyed by program addresses inside the fonts.
    if (TMwMiniVecDraw* rasterizer = TMwMiniVecDraw::GetExisting())
        rasterizer->ClearSpanCache();
    Fonts().clear();
}

int32_t TFontCache::GetCount()
{
    return static_cast<int32_t>(Fonts().size());
}

} // namespace KW50
