/*
 * Turns map folder names into file-table searches, joins path parts and fills a sub-map record
 * from a tile map's size. A folder becomes a key prefix, which drives the search and is then cut
 * off each key found. The functions share only constants, so no call order is needed.
 */
#include "game/groundcombat/controller/maps/MapFolders.h"

#include "engine/foundation/FileTable.h"
#include "game/groundcombat/controller/maps/CMapLayout.h"
#include "game/groundcombat/map/CTileMap.h"

#include <cstring>

using KW50::str;

namespace Skarvelans
{

namespace
{

constexpr int32_t kXmlExtensionLength = sizeof(kMapFileExtension) - 1;
// The file table keys the asset tree without this folder.
constexpr char kAssetsPrefix[] = "assets/";
constexpr int32_t kAssetsPrefixLength = sizeof(kAssetsPrefix) - 1;
constexpr char kHiddenMark = '.';

bool HasXmlExtension(const str& fileName)
{
    // The name must be longer than the extension's 4 characters, which refuses a bare ".xml" and
    // keeps the pointer below from starting before the text.
    const int32_t length = fileName.ByteLength();
    return length > kXmlExtensionLength &&
           KW50::CompareText(fileName.CStr() + length - kXmlExtensionLength, kMapFileExtension, true) == 0;
}

// The file-table key prefix of an asset folder: lower-case, without "assets/", ending in "/".
str FolderKeyPrefix(const str& folder)
{
    str key = folder;
    // Lower-casing comes before the case-sensitive prefix test: "Assets/Maps/X" turns into
    // "assets/maps/x", then "maps/x", then "maps/x/".
    key.ToLower();
    if (std::strncmp(key.CStr(), kAssetsPrefix, kAssetsPrefixLength) == 0)
        key = str(key.CStr() + kAssetsPrefixLength);
    // The closing "/" keeps a search of "maps/x" from taking in the keys of "maps/xy".
    if (key.IsNotEmpty() && key.CStr()[key.ByteLength() - 1] != '/')
        key += '/';
    return key;
}

} // namespace

bool IsMapName(const str& name)
{
    return KW50::IsAssetName(name) && std::strchr(name.CStr(), '\\') == nullptr;
}

str JoinMapPath(std::initializer_list<str> parts)
{
    str joined;
    for (const str& part : parts)
    {
        const char* text = part.CStr();
        int32_t begin = 0;
        int32_t end = part.ByteLength();
        while (begin < end && text[begin] == '/')
            ++begin;
        while (end > begin && text[end - 1] == '/')
            --end;
        // A part made only of "/" has shrunk to nothing by now and must not add a separator:
        // "/a/", "//" and "b" give "a/b".
        if (begin == end)
            continue;
        if (joined.IsNotEmpty())
            joined += '/';
        joined.Append(text + begin, end - begin);
    }
    return joined;
}

bool ListXmlFiles(const str& folder, std::vector<str>& names)
{
    names.clear();
    if (folder.IsEmpty())
        return false;
    const str prefix = FolderKeyPrefix(folder);
    str cursor;
    while (KW50::FindNextFileName(prefix, cursor, false))
    {
        const str fileName(cursor.CStr() + prefix.ByteLength());
        if (fileName.IsEmpty() || fileName.CStr()[0] == kHiddenMark || !HasXmlExtension(fileName))
            continue;
        names.push_back(str(fileName.CStr(), fileName.ByteLength() - kXmlExtensionLength));
    }
    return true;
}

bool MakeSubmapEntry(const str& path, tSubmapBase& entry)
{
    // The entry is written only after the size has been read, so a failure leaves it unchanged.
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    if (!ReadTileMapSize(path, mapWidth, mapHeight))
        return false;
    const char* text = path.CStr();
    const char* cut = std::strrchr(text, '\\');
    if (!cut)
        cut = std::strrchr(text, '/');
    entry.name = cut ? str(cut + 1) : path;
    entry.left = 0;
    entry.top = 0;
    entry.width = mapWidth;
    entry.height = mapHeight;
    return true;
}

} // namespace Skarvelans
