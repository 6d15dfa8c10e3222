#include "engine/foundation/Packages.h"

#include "engine/foundation/FileLocation.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TDirectoryIterator.h"
#include "engine/foundation/TFileMapHandler.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TMutexLock.h"
#include "platform/PlatformFiles.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace KW50
{

namespace
{

const char kPackageExtension[] = ".mwp";
constexpr uint64_t kMagicSize = 4;
constexpr uint64_t kHeaderSize = 8;
// After the name: the 32-bit offset, then the 32-bit size.
constexpr uint64_t kEntrySizeField = 4;
constexpr uint64_t kEntryFieldsSize = 8;
// A name holding ":" would shadow a root ("user:", "::") or the "buffer:" stream.
constexpr char kRootMark = ':';
constexpr char kSeparator = '/';
constexpr char kForeignSeparator = '\\';
constexpr std::string_view kParentFolder = "..";

struct TPackageEntry
{
    str name;
    int32_t offset = 0;
    int32_t size = 0;
};

// The package list: a package's index in it is the number written into its locations. Entries are never
// removed, so an index stays valid for the whole run.
std::vector<TFileMapHandler>& PackageList()
{
    static auto* list = new std::vector<TFileMapHandler>();
    return *list;
}

TMutex* PackageMutex()
{
    static auto* mutex = new TMutex();
    return mutex;
}

// Why an entry's name is no relative asset name with "/" separators, or null when it is one. Names are
// compared and listed later as such: one that climbs out of the assets folder, is absolute or uses "\"
// would not mean what it seems to.
const char* EntryNameProblem(const str& name)
{
    const std::string_view text(name.CStr(), static_cast<size_t>(name.ByteLength()));
    if (text.front() == kSeparator)
        return "its name is absolute";
    if (text.find(kForeignSeparator) != std::string_view::npos)
        return "its name holds a backslash";
    for (size_t start = 0; start <= text.size();)
    {
        size_t end = text.find(kSeparator, start);
        if (end == std::string_view::npos)
            end = text.size();
        if (text.substr(start, end - start) == kParentFolder)
            return "its name climbs out of the assets folder";
        start = end + 1;
    }
    return nullptr;
}

// Reads the directory out of the mapped package, checking every entry against the file's size. On failure
// problem says why and entries is incomplete. An entry whose name is no asset name is left out with a log
// line.
bool ReadDirectory(const str& path, const uint8_t* data, uint64_t fileSize,
                   std::vector<TPackageEntry>& entries, str& problem)
{
    if (fileSize < kHeaderSize)
    {
        problem = "the entry count is missing";
        return false;
    }
    int32_t count = ReadInt32LE(data + kMagicSize);
    if (count < 0)
    {
        problem = "the entry count is negative";
        return false;
    }
    uint64_t at = kHeaderSize;
    for (int32_t i = 0; i < count; ++i)
    {
        if (at + 1 > fileSize)
        {
            problem = "the directory ends early";
            return false;
        }
        uint64_t nameLength = data[at];
        at += 1;
        if (at + nameLength + kEntryFieldsSize > fileSize)
        {
            problem = "the directory ends early";
            return false;
        }
        TPackageEntry entry;
        entry.name = str(reinterpret_cast<const char*>(data + at), static_cast<int>(nameLength));
        at += nameLength;
        entry.offset = ReadInt32LE(data + at);
        entry.size = ReadInt32LE(data + at + kEntrySizeField);
        at += kEntryFieldsSize;
        if (entry.name.IsEmpty() || entry.name.ByteLength() != static_cast<int32_t>(nameLength) ||
            entry.name.FindChar(kRootMark) >= 0)
        {
            problem = FormatStr("entry name \"%s\" is not a relative asset name", entry.name);
            return false;
        }
        if (entry.offset < 0 || entry.size < 0 ||
            static_cast<uint64_t>(entry.offset) + static_cast<uint64_t>(entry.size) > fileSize)
        {
            problem = FormatStr("entry %s lies outside the file", entry.name);
            return false;
        }
        if (const char* nameProblem = EntryNameProblem(entry.name))
        {
            LogWrite(FormatString("Package %s: entry %s refused: %s", path, entry.name, str(nameProblem)));
            continue;
        }
        entry.name.ToLower();
        entries.push_back(entry);
    }
    return true;
}

} // namespace

void OpenPackagesInFolder(const str& folder, TFileTable& table)
{
    std::vector<str> names;
    TDirectoryIterator files(folder);
    str name;
    while (files.Next(name, nullptr))
        if (name.Find(kPackageExtension) >= 0)
            names.push_back(name);
    std::stable_sort(names.begin(), names.end());
    for (const str& package : names)
        OpenPackage(table, folder + "/" + package);
}

void OpenPackage(TFileTable& table, const str& path)
{
    TMutexLock lock(PackageMutex());
    std::vector<TFileMapHandler>& list = PackageList();

    size_t index = list.size();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].GetName() == path)
        {
            index = i;
            list[i].Close();
            break;
        }

    const char* diskPath = path.CStr();
    if (std::strncmp(diskPath, kProgramRoot, std::strlen(kProgramRoot)) == 0)
        diskPath += std::strlen(kProgramRoot);
    if (!IsPathReadable(diskPath))
        return;

    TFileMapHandler handler;
    if (!handler.Open(path))
    {
        LogWrite(FormatStr("Failed to open flat file %s", path));
        return;
    }
    const uint8_t* data = handler.GetData();
    uint64_t size = handler.GetSize();
    if (!data || size < kMagicSize || std::memcmp(data, kPackageMagic, kMagicSize) != 0)
        return;

    std::vector<TPackageEntry> entries;
    str problem;
    if (!ReadDirectory(path, data, size, entries, problem))
    {
        LogWrite(FormatString("Package %s refused: %s", path, problem));
        return;
    }

    if (index == list.size())
        list.push_back(handler);
    else
        list[index] = handler;
    for (const TPackageEntry& entry : entries)
        table[entry.name] = MakePackageLocation(static_cast<int32_t>(index), entry.offset, entry.size);
}

void RegisterMemoryFile(TFileTable& table, const str& name, const void* data, int32_t size)
{
    str key = name;
    key.ToLower();
    if (data)
        table[key] = MakeMemoryLocation(data, size);
    else
        table.erase(key);
}

bool GetPackage(int32_t index, TFileMapHandler& out)
{
    TMutexLock lock(PackageMutex());
    const std::vector<TFileMapHandler>& list = PackageList();
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return false;
    out = list[index];
    return true;
}

} // namespace KW50
