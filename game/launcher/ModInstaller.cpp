#include "game/launcher/ModInstaller.h"

#include "engine/foundation/Log.h"
#include "game/launcher/InstalledMods.h"
#include "game/launcher/ZipDirectory.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace KW50;
namespace fs = std::filesystem;

namespace Skarvelans
{

namespace
{

constexpr const char* kModsFolderPath = "assets/mods";
constexpr const char* kModInfoName = "modinfo.xml";
// The temporary folder an archive is unpacked into, beside the mods folder.
constexpr const char* kUnpackPattern = "assets/.mod-install-XXXXXX";
// Guards against archives that unpack to far more than any mod: entries, and bytes in all.
constexpr size_t kMaxEntries = 20000;
constexpr uint64_t kMaxUnpackedBytes = 2ull * 1024 * 1024 * 1024;
constexpr size_t kCopyChunk = 64 * 1024;
// The Unix type bits of an entry: none given, a plain file or a folder are taken.
constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kRegularType = 0100000;
constexpr uint32_t kFolderType = 0040000;

// Group and others never get write permission, whatever the umask allows.
void FixPermissions(const fs::path& path)
{
    std::error_code ignored;
    fs::permissions(path, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove, ignored);
}

bool IsSafeEntryName(const std::string& name, std::string& why)
{
    if (name.empty())
        why = "an empty name";
    else if (name.find('\0') != std::string::npos)
        why = "a NUL in its name";
    else if (name[0] == '/')
        why = "an absolute name";
    else if (name.find('\\') != std::string::npos)
        why = "a backslash in its name";
    else if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        why = "a drive letter";
    else
    {
        for (const fs::path& part : fs::path(name))
        {
            if (part == "..")
                why = "a \"..\" in its name";
        }
    }
    return why.empty();
}

// Checks every entry of the archive before anything is unpacked.
bool IsSafeArchive(const std::string& zipPath)
{
    std::vector<ZipDirectoryEntry> entries;
    if (!ReadZipDirectory(zipPath, entries))
    {
        LogWrite(str::Format("Mod installer: %s is not a zip archive that can be read.", zipPath.c_str()));
        return false;
    }
    if (entries.size() > kMaxEntries)
    {
        LogWrite(str::Format("Mod installer: %s holds more than %zu entries.", zipPath.c_str(), kMaxEntries));
        return false;
    }
    uint64_t total = 0;
    for (const ZipDirectoryEntry& entry : entries)
    {
        std::string why;
        const uint32_t type = entry.unixMode & kTypeMask;
        if (IsSafeEntryName(entry.name, why) && type != 0 && type != kRegularType && type != kFolderType)
            why = "a link or device type";
        if (!why.empty())
        {
            LogWrite(str::Format("Mod installer: %s is refused: an entry has %s.", zipPath.c_str(), why.c_str()));
            return false;
        }
        total += entry.unpackedSize;
    }
    if (total > kMaxUnpackedBytes)
    {
        LogWrite(str::Format("Mod installer: %s unpacks to more than the installer takes.", zipPath.c_str()));
        return false;
    }
    return true;
}

// Whether the path lies strictly inside the folder, both taken as written.
bool IsInside(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// Whether the path, once resolved, lies inside the folder (a resolved, real folder).
bool LiesUnder(const fs::path& path, const fs::path& folder)
{
    std::error_code error;
    const fs::path resolved = fs::weakly_canonical(path, error);
    return !error && IsInside(resolved, folder);
}

bool RemoveTree(const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_directory(fs::symlink_status(folder, error)))
        return false;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(*it);
    if (error)
        return false;
    for (const fs::directory_entry& entry : entries)
    {
        // A link is an entry of its own: removed, never followed.
        const bool removed = fs::is_directory(entry.symlink_status(error)) ? RemoveTree(entry.path())
                                                                          : fs::remove(entry.path(), error);
        if (!removed)
            return false;
    }
    return fs::remove(folder, error);
}

// Unpacks every entry into the folder. Answers kModInstalled when all were written, with entries set
// to their number.
ModInstallResult Unpack(wxZipInputStream& zip, const fs::path& folder, size_t& entries)
{
    entries = 0;
    uint64_t total = 0;
    std::vector<char> buffer(kCopyChunk);
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
    {
        const std::string name = entry->GetInternalName().utf8_string();
        std::string why;
        const fs::path target = folder / name;
        if (++entries > kMaxEntries || !IsSafeEntryName(name, why) || !LiesUnder(target, folder))
            return kModZipUnreadable;
        std::error_code error;
        if (entry->IsDir())
        {
            fs::create_directories(target, error);
            FixPermissions(target);
            continue;
        }
        if (!zip.OpenEntry(*entry))
            return kModZipUnreadable;
        if (!fs::is_directory(fs::symlink_status(target.parent_path(), error)))
            return kModFolderUnwritable;
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        if (!file)
            return kModFolderUnwritable;
        FixPermissions(target);
        while (!zip.Eof())
        {
            zip.Read(buffer.data(), buffer.size());
            const size_t got = zip.LastRead();
            total += got;
            if (total > kMaxUnpackedBytes)
                return kModZipUnreadable;
            if (!file.write(buffer.data(), static_cast<std::streamsize>(got)))
                return kModFolderUnwritable;
            if (got == 0 && zip.GetLastError() != wxSTREAM_NO_ERROR)
                break;
        }
        if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR)
            return kModZipUnreadable;
        if (!file.flush())
            return kModFolderUnwritable;
    }
    return zip.GetLastError() == wxSTREAM_READ_ERROR ? kModZipUnreadable : kModInstalled;
}

} // namespace

bool IsPlainModName(const str& name)
{
    const std::string text = name.CStr();
    if (text.empty() || text == "." || text == "..")
        return false;
    for (const char c : text)
    {
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

str ModNameFromZipFile(const str& fileName)
{
    const std::string text = fileName.CStr();
    const size_t dot = text.rfind('.');
    return dot == std::string::npos ? fileName : str(text.substr(0, dot).c_str());
}

ModInstallResult InstallModFromZip(const str& zipPath, const str& name)
{
    if (!IsPlainModName(name))
    {
        LogWrite(str::Format("Mod installer: \"%s\" cannot name a mod.", name.CStr()));
        return kModFolderUnwritable;
    }
    wxFFileInputStream input(wxString::FromUTF8(zipPath.CStr()));
    if (!input.IsOk() || !IsSafeArchive(zipPath.CStr()))
        return kModZipUnreadable;
    wxZipInputStream zip(input);
    if (!zip.IsOk())
        return kModZipUnreadable;

    std::error_code error;
    if (!fs::is_directory(kModsFolderPath, error) && !fs::create_directory(kModsFolderPath, error))
        return kModFolderUnwritable;
    const fs::path modFolder = fs::path(kModsFolder) / name.CStr();
    if (fs::exists(fs::symlink_status(modFolder, error)))
        return kModFolderUnwritable;
    std::string pattern = kUnpackPattern;
    if (!mkdtemp(pattern.data()))
        return kModFolderUnwritable;
    const fs::path unpacked = fs::canonical(pattern, error);
    fs::permissions(unpacked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec, error);
    FixPermissions(unpacked);

    size_t entries = 0;
    ModInstallResult result = error ? kModFolderUnwritable : Unpack(zip, unpacked, entries);
    if (result == kModInstalled && entries == 0)
        result = kModZipUnreadable;
    else if (result == kModInstalled && !fs::is_regular_file(unpacked / kModInfoName, error))
        result = kModNotAMod;
    if (result == kModInstalled)
    {
        fs::rename(unpacked, modFolder, error);
        if (error)
            result = kModFolderUnwritable;
    }
    if (result != kModInstalled)
        RemoveTree(pattern);
    return result;
}

bool RemoveFolderTree(const str& path)
{
    fs::path folder = fs::absolute(fs::path(path.CStr())).lexically_normal();
    if (!folder.has_filename())
        folder = folder.parent_path();
    // The folder itself is not resolved: a link in its place is refused by RemoveTree, not followed.
    std::error_code error;
    const fs::path mods = fs::canonical(kModsFolderPath, error);
    const fs::path parent = error ? fs::path() : fs::weakly_canonical(folder.parent_path(), error);
    if (error || !IsInside(parent / folder.filename(), mods) || !RemoveTree(folder))
    {
        LogWrite(str::Format("The folder %s was not removed.", path.CStr()));
        return false;
    }
    return true;
}

} // namespace Skarvelans
