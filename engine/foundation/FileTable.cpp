#include "engine/foundation/FileTable.h"

#include "engine/foundation/FileLocation.h"
#include "engine/foundation/FormatString.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Packages.h"
#include "engine/foundation/TDirectoryIterator.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TMutexLock.h"
#include "engine/foundation/TSettings.h"
#include "platform/PlatformFiles.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace KW50
{

namespace
{

const char kAssetsFolder[] = "assets";
constexpr int32_t kAssetsFolderLength = 6;
const char kListFileName[] = "final.txt";
const char kScoutlineListFileName[] = "scoutline.txt";
// A list file this large is not a list of names; it is ignored whole.
constexpr long kMaxListFileSize = 100000;
// Hosted runs see only the assets folder.
const char kHostedSetting[] = "activex";
const char kTokenSeparators[] = " \t\n\r";
const char kClearListToken[] = "-*";
// Version-control folders never hold game data.
const char kSvnFolder[] = ".svn";
const char kCvsFolder[] = ".cvs";
// Deeper than any real data tree; stops a folder link that points at its own parent.
constexpr int kMaxScanDepth = 64;

struct TFileLayerState
{
    // Lock order: the table mutex before the exclusion-list mutex (and before the package mutex).
    TMutex tableMutex;
    TMutex exclusionMutex;
    TFileTable table;
    std::set<str> excluded;
    str userRoot;
    str commonRoot;
    str desktopRoot;
    std::atomic<bool> useScoutlineList{false};
    std::atomic<TFileTableStartHook> startHook{nullptr};
};

// Made on first use and kept until the process ends, so that no thread meets it destroyed.
TFileLayerState& State()
{
    static auto* state = new TFileLayerState();
    return *state;
}

bool HasPrefix(const str& text, const char* prefix)
{
    return std::strncmp(text.CStr(), prefix, std::strlen(prefix)) == 0;
}

str Lowered(const str& text)
{
    str lowered = text;
    lowered.ToLower();
    return lowered;
}

str WithoutTrailingSlash(const str& folder)
{
    std::string text = folder.CStr();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return str(text.c_str());
}

str JoinPath(const str& folder, const str& rest)
{
    std::string text = folder.CStr();
    if (!text.empty() && text.back() != '/')
        text += '/';
    text += rest.CStr();
    return str(text.c_str());
}

// A name under a root must stay under it: no absolute part, no ".." segment (either separator, since
// names written for other systems use "\").
bool IsSafeRelativePath(const str& rest)
{
    std::string text = rest.CStr();
    if (!text.empty() && (text[0] == '/' || text[0] == '\\'))
        return false;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = text.size();
        if (text.compare(start, end - start, "..") == 0 && end - start == 2)
            return false;
        start = end + 1;
    }
    return true;
}

// The path with every link and "." or ".." part of its existing folders resolved; the missing rest
// is kept as given.
std::string RealPathText(const str& path)
{
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::path(path.CStr()), error);
    return error ? std::string() : real.string();
}

// Whether the path really lies in the folder: a link anywhere on its way (a linked folder, a linked
// file) counts where it leads, so no name under a root reaches a file outside it.
bool IsInsideFolder(const str& path, const str& folder)
{
    std::string base = RealPathText(folder);
    const std::string full = RealPathText(path);
    if (base.empty() || full.empty())
        return false;
    if (base.back() != '/')
        base += '/';
    return full.compare(0, base.size(), base) == 0 || full + "/" == base;
}

// A root's disk location may be followed only while it stays inside the root; package entries and
// memory files are no disk paths.
bool StaysInsideRoot(const str& name, const str& location, const str& folder)
{
    if (!IsDiskLocation(location) || IsInsideFolder(location, folder))
        return true;
    LogWrite(FormatStr("File name %s refused: it leaves its root folder", name));
    return false;
}

// The entry of the folder whose name equals the wanted one apart from ASCII letter case; empty if none.
str FindNameIgnoringCase(const str& folder, const str& wanted)
{
    TDirectoryIterator entries(folder);
    str name;
    bool isFolder = false;
    while (entries.Next(name, &isFolder))
        if (CompareText(name.CStr(), wanted.CStr(), true) == 0)
            return name;
    return {};
}

// The relative path with each component spelled as it exists on disk, so that names ignore case on a
// file system that does not. Components from the first missing one on keep the spelling given.
str MatchRealCase(const str& folder, const str& rest)
{
    std::string text = rest.CStr();
    std::string result;
    str current = folder;
    bool matching = true;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find('/', start);
        if (end == std::string::npos)
            end = text.size();
        str part(text.substr(start, end - start).c_str());
        if (matching && part.IsNotEmpty() && part != ".")
        {
            std::error_code error;
            if (!std::filesystem::exists(std::filesystem::path(JoinPath(current, part).CStr()), error))
            {
                str real = FindNameIgnoringCase(current, part);
                if (real.IsEmpty())
                    matching = false;
                else
                    part = real;
            }
        }
        if (start > 0)
            result += '/';
        result += part.CStr();
        current = JoinPath(current, part);
        start = end + 1;
    }
    return str(result.c_str());
}

str ResolveUnderRoot(TFileLayerState& state, const str& key, const str& name, const char* root,
                     const str& folder, bool mustExist)
{
    if (folder.IsEmpty())
        return {};
    str rest(name.CStr() + std::strlen(root));
    if (!IsSafeRelativePath(rest))
    {
        LogWrite(FormatStr("File name %s refused: it leaves its root folder", name));
        return {};
    }
    str path = JoinPath(folder, MatchRealCase(folder, rest));
    if (!StaysInsideRoot(name, path, folder))
        return {};
    // Read and write access, as for the saves and settings that live under the roots.
    if (mustExist && !IsPathReadWritable(path.CStr()))
        return {};
    state.table[key] = path;
    return path;
}

// The folder of the root that the key starts with, or null for names that are not under a root.
const str* RootFolderOf(const TFileLayerState& state, const str& key)
{
    if (HasPrefix(key, kUserRoot))
        return &state.userRoot;
    if (HasPrefix(key, kCommonRoot))
        return &state.commonRoot;
    if (HasPrefix(key, kDesktopRoot))
        return &state.desktopRoot;
    return nullptr;
}

void ReadListFile(const char* fileName)
{
    std::FILE* file = std::fopen(fileName, "rb");
    if (!file)
        return;
    if (std::fseek(file, 0, SEEK_END) == 0)
    {
        long size = std::ftell(file);
        if (size >= 0 && size < kMaxListFileSize)
        {
            std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
            std::fseek(file, 0, SEEK_SET);
            if (std::fread(text.data(), 1, static_cast<size_t>(size), file) == static_cast<size_t>(size))
                ApplyExclusionList(text.data(), true);
        }
    }
    std::fclose(file);
}

// The key prefix of a folder of the assets tree: the folder without its leading "assets/" ("assets"
// gives none), lower-cased, with "/" appended when not empty.
str AssetsKeyPrefix(const str& folder)
{
    str lowered = Lowered(folder);
    str prefix = lowered;
    if (HasPrefix(lowered, kAssetsFolder) &&
        (lowered.ByteLength() == kAssetsFolderLength || lowered.CStr()[kAssetsFolderLength] == '/'))
        prefix = lowered.ByteLength() == kAssetsFolderLength ? str()
                                                             : str(lowered.CStr() + kAssetsFolderLength + 1);
    if (prefix.IsNotEmpty())
        prefix += '/';
    return prefix;
}

void ScanFolderAt(TFileTable& table, const str& folder, const str& prefix, int depth)
{
    if (depth > kMaxScanDepth)
    {
        LogWrite(FormatStr("Folder %s is nested too deeply to scan", folder));
        return;
    }
    // Packages first, so that loose files found below replace package entries of the same name.
    if (prefix.IsEmpty())
        OpenPackagesInFolder(folder, table);

    str keyPrefix = prefix.IsEmpty() ? AssetsKeyPrefix(folder) : str();
    TDirectoryIterator entries(folder);
    str name;
    bool isFolder = false;
    while (entries.Next(name, &isFolder))
    {
        str lowerName = Lowered(name);
        str key = Lowered(prefix + keyPrefix + lowerName);
        if (!IsNotExcluded(key))
            continue;
        str location = folder + "/" + name;
        if (!isFolder)
        {
            table[key] = location;
            continue;
        }
        if (lowerName == kSvnFolder || lowerName == kCvsFolder)
            continue;
        ScanFolderAt(table, location, prefix.IsEmpty() ? str() : prefix + lowerName + "/", depth + 1);
    }
}

} // namespace

void SetFileRoots(const str& userFolder, const str& commonFolder, const str& desktopFolder)
{
    TFileLayerState& state = State();
    TMutexLock lock(&state.tableMutex);
    state.userRoot = WithoutTrailingSlash(userFolder);
    state.commonRoot = WithoutTrailingSlash(commonFolder);
    state.desktopRoot = WithoutTrailingSlash(desktopFolder);
}

void GetFileRoots(str& userFolder, str& commonFolder, str& desktopFolder)
{
    TFileLayerState& state = State();
    TMutexLock lock(&state.tableMutex);
    userFolder = state.userRoot;
    commonFolder = state.commonRoot;
    desktopFolder = state.desktopRoot;
}

void SetListFileSwitch(bool useScoutlineList)
{
    State().useScoutlineList.store(useScoutlineList);
}

void SetFileTableStartHook(TFileTableStartHook hook)
{
    State().startHook.store(hook);
}

void EnsureFileMutexes()
{
    State();
}

void InitFileTable()
{
    TFileLayerState& state = State();
    if (TFileTableStartHook hook = state.startHook.load())
        hook();

    ReadListFile(state.useScoutlineList.load() ? kScoutlineListFileName : kListFileName);
    ScanFolder(kAssetsFolder, str());
    if (TSettings::Get(kHostedSetting, str()) == "1")
        return;

    str user;
    str common;
    str desktop;
    GetFileRoots(user, common, desktop);
    if (user.IsNotEmpty())
        ScanFolder(user, kUserRoot);
    if (common.IsNotEmpty())
        ScanFolder(common, kCommonRoot);
}

void ClearFileTable()
{
    TFileLayerState& state = State();
    TMutexLock lock(&state.tableMutex);
    state.table.clear();
}

void ScanFolder(const str& folder, const str& prefix)
{
    TFileLayerState& state = State();
    TMutexLock lock(&state.tableMutex);
    ScanFolderAt(state.table, folder, prefix, 0);
}

str ResolvePath(const str& name, bool mustExist)
{
    TFileLayerState& state = State();
    str key = Lowered(name);
    TMutexLock lock(&state.tableMutex);

    auto found = state.table.find(key);
    if (found != state.table.end() && found->second.IsNotEmpty())
    {
        // A link under a root may have been made or changed since the name was found there.
        const str* root = RootFolderOf(state, key);
        if (root && !StaysInsideRoot(name, found->second, *root))
            return {};
        return found->second;
    }

    if (HasPrefix(key, kProgramRoot))
    {
        // The program's own paths keep their spelling: the file system tells case apart.
        str path(name.CStr() + std::strlen(kProgramRoot));
        if (!IsPathReadable(path.CStr()))
            return {};
        // A path that starts like a package entry or a memory block must still be opened as a file.
        if (path.CStr()[0] == '@' || path.CStr()[0] == '&')
            path = str("./") + path;
        return path;
    }

    if (mustExist && !IsNotExcluded(key))
        return {};

    if (HasPrefix(key, kUserRoot))
        return ResolveUnderRoot(state, key, name, kUserRoot, state.userRoot, mustExist);
    if (HasPrefix(key, kCommonRoot))
        return ResolveUnderRoot(state, key, name, kCommonRoot, state.commonRoot, mustExist);
    if (HasPrefix(key, kDesktopRoot))
        return ResolveUnderRoot(state, key, name, kDesktopRoot, state.desktopRoot, mustExist);

    if (HasPrefix(key, kAssetsFolder) &&
        (key.CStr()[kAssetsFolderLength] == '/' || key.CStr()[kAssetsFolderLength] == '\\'))
        return ResolvePath(str(name.CStr() + kAssetsFolderLength + 1), false);
    return {};
}

bool IsAssetName(const str& name)
{
    const str key = Lowered(name);
    for (const char* root : {kUserRoot, kCommonRoot, kDesktopRoot, kProgramRoot, kBufferStreamName})
    {
        if (HasPrefix(key, root))
            return false;
    }
    return IsSafeRelativePath(name);
}

void CreateFoldersOnTheWay(const str& path)
{
    str user;
    str common;
    str desktop;
    GetFileRoots(user, common, desktop);

    std::string text = path.CStr();
    std::string base;
    for (const str& root : {user, common})
    {
        std::string folder = root.CStr();
        if (folder.empty() || text.compare(0, folder.size(), folder) != 0)
            continue;
        if (folder.back() == '/' || text[folder.size()] == '/')
        {
            base = folder;
            break;
        }
    }
    std::string remainder = text;
    if (!base.empty())
        remainder = text.substr(base.back() == '/' ? base.size() : base.size() + 1);

    std::string built = base;
    bool first = true;
    for (size_t slash = remainder.find('/'); slash != std::string::npos; slash = remainder.find('/'))
    {
        std::string part = remainder.substr(0, slash);
        if (base.empty() && first)
            built = part;
        else
            built += (built.empty() || built.back() != '/' ? "/" : "") + part;
        first = false;
        if (!built.empty() && !IsPathReadWritable(built.c_str()))
        {
            std::error_code error;
            std::filesystem::create_directory(std::filesystem::path(built), error);
        }
        remainder = remainder.substr(slash + 1);
    }
}

bool FileExists(const str& name)
{
    return ResolvePath(name, true).IsNotEmpty();
}

bool FileExists(const char* name)
{
    return FileExists(str(name));
}

bool FindNextFileName(const str& folder, str& cursor, bool recursive)
{
    TFileLayerState& state = State();
    str lowered = Lowered(folder);
    str start = cursor.IsEmpty() ? lowered : cursor;
    TMutexLock lock(&state.tableMutex);

    auto key = state.table.lower_bound(start);
    if (key == state.table.end())
        return false;
    if (key->first == cursor && ++key == state.table.end())
        return false;
    if (!recursive)
    {
        // Only the folder's direct children: nothing past the folder and its separator holds a "/".
        int32_t childStart = lowered.Length() + 1;
        while (key->first.Substr(childStart).FindChar('/') >= 0)
            if (++key == state.table.end())
                return false;
    }
    if (!HasPrefix(key->first, lowered.CStr()))
        return false;
    cursor = key->first;
    return true;
}

void AddMemoryFile(const str& name, const void* data, int32_t size)
{
    TFileLayerState& state = State();
    TMutexLock lock(&state.tableMutex);
    RegisterMemoryFile(state.table, name, data, size);
}

bool ApplyExclusionList(const char* text, bool add)
{
    TFileLayerState& state = State();
    TMutexLock lock(&state.exclusionMutex);
    std::string copy = text ? text : "";
    bool cleared = false;
    size_t start = copy.find_first_not_of(kTokenSeparators);
    while (start != std::string::npos)
    {
        size_t end = copy.find_first_of(kTokenSeparators, start);
        str token(copy.substr(start, end == std::string::npos ? std::string::npos : end - start).c_str());
        token.ToLower();
        if (token == kClearListToken)
        {
            state.excluded.clear();
            cleared = true;
        }
        else if (add)
            state.excluded.insert(token);
        else
            state.excluded.erase(token);
        start = end == std::string::npos ? end : copy.find_first_not_of(kTokenSeparators, end);
    }
    return cleared;
}

bool IsNotExcluded(const str& name)
{
    TFileLayerState& state = State();
    TMutexLock lock(&state.exclusionMutex);
    return state.excluded.find(name) == state.excluded.end();
}

} // namespace KW50
