/*
 * Keeps packed tileset pictures in memory and finds the texture and rectangle to draw for a
 * picture name. Loading reads the index text first, then the numbered pages, and only then turns
 * index lines into entries, because each entry shares a page that must already be in the atlas.
 * The lookup hashes the name, tries the cached atlases in turn and falls back to the picture's own
 * texture. Loading, unloading and lookup all work on the one list that GetTilesetAtlasCache
 * returns.
 */
#include "game/groundcombat/map/TilesetAtlas.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/TFileData.h"
#include "engine/render/TTexture.h"
#include "game/campaign/DataText.h"
#include "game/campaign/ModList.h"
#include "game/geoscape/GetModTexture.h"
#include "game/groundcombat/combatwindow/BattleMutexGuard.h"
#include "game/groundcombat/map/TileAssetName.h"
#include "game/shell/HashNameNoCase.h"

#include <chrono>
#include <cstdio>
#include <string>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr char kDefaultTileset[] = "Farm";
constexpr char kAtlasTilesFolder[] = "tiles/";
constexpr char kIndexFile[] = "/atlas.txt";
constexpr char kPageFormat[] = "tiles/%s/atlas%02d.png";
// The picture name of an index line is at most this long.
constexpr int32_t kMaxPictureName = 259;
constexpr int32_t kIndexFields = 6;
// The widest and tallest atlas page, in pixels.
constexpr int32_t kMaxPageSide = 16384;

str TilesetOrDefault(const str& tileset)
{
    return tileset.IsEmpty() ? str(kDefaultTileset) : tileset;
}

// The page textures, numbered from 00 until the first missing one, each loaded now.
void LoadPages(tTilesetAtlas& atlas)
{
    BattleMutexGuard guard;
    for (int32_t page = 0;; ++page)
    {
        const str name = str::Format(kPageFormat, atlas.name.CStr(), page);
        // The pages are counted by looking for their files: asking the asset manager for the page after
        // the last one logged a failure at every battle's start.
        if (!ModPictureExists(GetActiveMods(), name))
            break;
        std::shared_ptr<KW50::TTexture> texture = GetModTexture(name);
        if (!texture)
            break;
        if (texture->GetState() == KW50::TAsset::kNotLoaded)
            texture->LoadNow();
        // The loop stops at the first page it cannot get, so a texture's position in pages equals
        // its page number. AddIndexLine relies on that when it indexes pages.
        atlas.pages.push_back(std::move(texture));
    }
}

bool ReadIndexText(const str& name, std::string& text)
{
    KW50::TFile file;
    if (!file.Open(name, KW50::kFileModeRead))
        return false;
    text.assign(static_cast<size_t>(file.GetSize()), '\0');
    // Cuts the buffer to the bytes really read, so a short read leaves no padding at the end.
    text.resize(static_cast<size_t>(file.Read(text.data(), static_cast<int32_t>(text.size()))));
    return true;
}

void AddIndexLine(tTilesetAtlas& atlas, const std::string& line, const str& indexName)
{
    char picture[kMaxPictureName + 1] = {};
    int32_t page = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    // The 259 in the format must stay equal to kMaxPictureName, since the buffer has just one more
    // byte for the NUL. "wall.png;atlas01.png;64;0;32;48" gives page 1 and the rectangle 64, 0,
    // 96, 48. A line that does not yield all six fields, such as a blank one, is dropped without a
    // log line.
    if (std::sscanf(line.c_str(), "%259[^;];atlas%d.png;%d;%d;%d;%d", picture, &page, &left, &top, &width,
                    &height) != kIndexFields)
        return;
    if (page < 0 || static_cast<size_t>(page) >= atlas.pages.size())
    {
        KW50::LogWrite(
            str::Format("Tileset atlas %s: %s lies on page %d, which is not loaded; the line is skipped.",
                        indexName.CStr(), picture, page));
        return;
    }
    // A rectangle past the largest page a graphics card takes cannot be a picture on a page; its right or
    // bottom edge would not even be a number.
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left > kMaxPageSide - width ||
        top > kMaxPageSide - height)
    {
        KW50::LogWrite(str::Format("Tileset atlas %s: %s has the rectangle %d, %d, %d x %d, outside a page of "
                                   "%d pixels; the line is skipped.",
                                   indexName.CStr(), picture, left, top, width, height, kMaxPageSide));
        return;
    }
    // The key has the same form as the asset name given to FindTilesetImage, so both must be built
    // alike for a picture to be found.
    const str key = str(kAtlasTilesFolder) + atlas.name + str("/") + str(picture);
    // A later line with the same key replaces the earlier entry. The sums cannot overflow, as the
    // check above keeps both edges within kMaxPageSide.
    atlas.entries[HashNameNoCase(key)] = tAtlasEntry{atlas.pages[static_cast<size_t>(page)],
                                                     KW50::TRect(left, top, left + width, top + height)};
}

void ReadIndex(tTilesetAtlas& atlas, const std::string& text, const str& indexName)
{
    size_t start = 0;
    while (start < text.size())
    {
        // The last line may lack a newline; it then runs to the end of the text. A carriage return
        // left at a line's end does no harm, because the scan stops after the last number.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        AddIndexLine(atlas, text.substr(start, end - start), indexName);
        start = end + 1;
    }
}

void LoadAtlasOf(const str& tileset)
{
    std::list<tTilesetAtlas>& cache = GetTilesetAtlasCache();
    for (const tTilesetAtlas& atlas : cache)
    {
        if (SameText(atlas.name, tileset))
            return;
    }
    // The name is checked before it becomes part of a file path.
    if (!CheckTileAssetName(tileset, "tileset"))
        return;
    const str indexName = str("assets/") + str(kAtlasTilesFolder) + tileset + str(kIndexFile);
    std::string index;
    // Leaving before the cache grows means a tileset without an index adds no empty atlas, and the
    // next call tries to read it again.
    if (!ReadIndexText(indexName, index))
        return;
    tTilesetAtlas& atlas = cache.emplace_back();
    // The name must be set before the next two calls, which build the page names and entry keys
    // from it.
    atlas.name = tileset;
    LoadPages(atlas);
    ReadIndex(atlas, index, indexName);
}

} // namespace

std::list<tTilesetAtlas>& GetTilesetAtlasCache()
{
    static std::list<tTilesetAtlas> cache;
    return cache;
}

void LoadTilesetAtlas(const str& tileset)
{
    // The steady clock keeps the measured time right when the system time is changed.
    const auto start = std::chrono::steady_clock::now();
    const str name = TilesetOrDefault(tileset);
    LoadAtlasOf(name);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    KW50::LogTrace(str::Format("{GCLoading}: TilesetAtlas loading for '%s' tileset took %fsec\n", name.CStr(),
                               took.count()));
}

void UnloadTilesetAtlas(const str& tileset)
{
    const str name = TilesetOrDefault(tileset);
    std::list<tTilesetAtlas>& cache = GetTilesetAtlasCache();
    for (auto atlas = cache.begin(); atlas != cache.end(); ++atlas)
    {
        if (SameText(atlas->name, name))
        {
            // Erasing invalidates the iterator, so the loop must end here. A page texture someone
            // else still holds stays alive through its shared pointer.
            cache.erase(atlas);
            return;
        }
    }
}

std::shared_ptr<KW50::TTexture> FindTilesetImage(const str& name, KW50::TRect& rect)
{
    const int32_t key = HashNameNoCase(name);
    for (const tTilesetAtlas& atlas : GetTilesetAtlasCache())
    {
        // When two atlases hold the same key, the one loaded first wins.
        auto found = atlas.entries.find(key);
        if (found != atlas.entries.end())
        {
            rect = found->second.rect;
            return found->second.page;
        }
    }
    std::shared_ptr<KW50::TTexture> texture = GetModTexture(name);
    if (!texture)
        return nullptr;
    BattleMutexGuard guard;
    if (texture->GetState() == KW50::TAsset::kNotLoaded)
        texture->LoadNow();
    // The size is read only after the load above, and the rectangle covers the whole picture.
    rect = KW50::TRect(0, 0, texture->GetWidth(), texture->GetHeight());
    return texture;
}

} // namespace Skarvelans
