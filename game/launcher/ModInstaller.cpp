#include "game/launcher/ModInstaller.h"

#include "engine/foundation/Log.h"
#include "game/launcher/InstalledMods.h"
#include "game/launcher/ZipDirectory.h"

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <cctype>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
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

// Why an install failed, logged and kept for the player.
ModInstallResult Refuse(ModInstallResult result, const std::string& zipPath, const std::string& why,
                        std::string& reason)
{
    reason = why;
    LogWrite(str::Format("Mod installer: %s is refused: %s.", zipPath.c_str(), why.c_str()));
    return result;
}

// Checks every entry of the archive before anything is unpacked, and gives the unpacked size the directory
// declares for each name (the largest, for a name given twice).
ModInstallResult CheckArchive(const std::string& zipPath, std::map<std::string, uint64_t>& declared,
                              std::string& reason)
{
    std::vector<ZipDirectoryEntry> entries;
    if (!ReadZipDirectory(zipPath, entries))
        return Refuse(kModZipUnreadable, zipPath, "it is not a zip archive that can be read", reason);
    if (entries.size() > kMaxEntries)
        return Refuse(kModZipUnreadable, zipPath, "it holds more than " + std::to_string(kMaxEntries) + " entries",
                      reason);
    uint64_t total = 0;
    for (const ZipDirectoryEntry& entry : entries)
    {
        std::string why;
        const uint32_t type = entry.unixMode & kTypeMask;
        if (IsSafeEntryName(entry.name, why) && type != 0 && type != kRegularType && type != kFolderType)
            why = "a link or device type";
        if (!why.empty())
            return Refuse(kModZipUnreadable, zipPath, "an entry has " + why, reason);
        total += entry.unpackedSize;
        uint64_t& size = declared[entry.name];
        size = std::max(size, entry.unpackedSize);
    }
    if (total > kMaxUnpackedBytes)
        return Refuse(kModZipUnreadable, zipPath, "it unpacks to more than the 2 GiB the installer takes", reason);
    return kModInstalled;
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

// Makes the folders from the unpack folder down to the path's folder, each with the mod's permissions;
// archives made without entries for their folders (most tools leave them out) name only the files.
bool MakeFolders(const fs::path& folder, const fs::path& relative)
{
    fs::path made = folder;
    for (const fs::path& part : relative)
    {
        made /= part;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(made, error);
        if (fs::is_directory(status))
            continue;
        if (fs::exists(status) || !fs::create_directory(made, error) || error)
            return false;
        FixPermissions(made);
    }
    return true;
}

// Unpacks every entry into the folder. Answers kModInstalled when all were written, with entries set
// to their number. An entry is cut off, and the archive refused, as soon as it gives more bytes than the
// directory declared for it.
ModInstallResult Unpack(wxZipInputStream& zip, const fs::path& folder, const std::map<std::string, uint64_t>& declared,
                        const std::string& zipPath, size_t& entries, std::string& reason)
{
    entries = 0;
    std::vector<char> buffer(kCopyChunk);
    for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
    {
        const std::string name = entry->GetInternalName().utf8_string();
        std::string why;
        const fs::path target = folder / name;
        if (++entries > kMaxEntries)
            return Refuse(kModZipUnreadable, zipPath, "it holds more entries than its directory", reason);
        if (!IsSafeEntryName(name, why) || !LiesUnder(target, folder))
            return Refuse(kModZipUnreadable, zipPath, "the entry \"" + name + "\" would leave the mod's folder",
                          reason);
        const fs::path relative = target.lexically_relative(folder);
        if (entry->IsDir())
        {
            if (!MakeFolders(folder, relative))
                return Refuse(kModFolderUnwritable, zipPath, "the folder \"" + name + "\" cannot be made", reason);
            continue;
        }
        const auto internal = declared.find(name);
        const auto limit = internal != declared.end() ? internal : declared.find(entry->GetName(wxPATH_UNIX).utf8_string());
        if (limit == declared.end())
            return Refuse(kModZipUnreadable, zipPath, "the entry \"" + name + "\" is not in its directory", reason);
        if (!zip.OpenEntry(*entry))
            return Refuse(kModZipUnreadable, zipPath, "the entry \"" + name + "\" cannot be read", reason);
        if (!MakeFolders(folder, relative.parent_path()))
            return Refuse(kModFolderUnwritable, zipPath, "the folder of \"" + name + "\" cannot be made", reason);
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        if (!file)
            return Refuse(kModFolderUnwritable, zipPath, "the file \"" + name + "\" cannot be made", reason);
        FixPermissions(target);
        uint64_t written = 0;
        while (!zip.Eof())
        {
            // One byte past what is left is asked for, so that an entry that lies about its size shows it
            // without a byte too many being written.
            const uint64_t left = limit->second - written;
            zip.Read(buffer.data(), static_cast<size_t>(std::min<uint64_t>(buffer.size(), left + 1)));
            const size_t got = zip.LastRead();
            if (got > left)
                return Refuse(kModZipUnreadable, zipPath,
                              "the entry \"" + name + "\" unpacks to more than the " +
                                  std::to_string(limit->second) + " bytes its directory gives",
                              reason);
            written += got;
            if (!file.write(buffer.data(), static_cast<std::streamsize>(got)))
                return Refuse(kModFolderUnwritable, zipPath, "the file \"" + name + "\" cannot be written", reason);
            if (got == 0 && zip.GetLastError() != wxSTREAM_NO_ERROR)
                break;
        }
        if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR)
            return Refuse(kModZipUnreadable, zipPath, "the entry \"" + name + "\" is damaged", reason);
        if (!file.flush())
            return Refuse(kModFolderUnwritable, zipPath, "the file \"" + name + "\" cannot be written", reason);
    }
    if (zip.GetLastError() == wxSTREAM_READ_ERROR)
        return Refuse(kModZipUnreadable, zipPath, "it is damaged", reason);
    return kModInstalled;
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

static ModInstallResult InstallArchive(const std::string& zipPath, const str& name, std::string& reason)
{
    if (!IsPlainModName(name))
        return Refuse(kModFolderUnwritable, zipPath, "\"" + std::string(name.CStr()) + "\" cannot name a mod",
                      reason);
    wxFFileInputStream input(wxString::FromUTF8(zipPath.c_str()));
    if (!input.IsOk())
        return Refuse(kModZipUnreadable, zipPath, "it cannot be opened", reason);
    std::map<std::string, uint64_t> declared;
    if (const ModInstallResult checked = CheckArchive(zipPath, declared, reason); checked != kModInstalled)
        return checked;
    wxZipInputStream zip(input);
    if (!zip.IsOk())
        return Refuse(kModZipUnreadable, zipPath, "it is not a zip archive that can be read", reason);

    std::error_code error;
    if (!fs::is_directory(kModsFolderPath, error) && !fs::create_directory(kModsFolderPath, error))
        return Refuse(kModFolderUnwritable, zipPath, "the folder assets/mods cannot be made", reason);
    const fs::path modFolder = fs::path(kModsFolderPath) / name.CStr();
    if (fs::exists(fs::symlink_status(modFolder, error)))
        return Refuse(kModFolderUnwritable, zipPath, "the mod's folder " + modFolder.string() + " is there already",
                      reason);
    std::string pattern = kUnpackPattern;
    if (!mkdtemp(pattern.data()))
        return Refuse(kModFolderUnwritable, zipPath, "no folder can be made in assets", reason);
    const fs::path unpacked = fs::canonical(pattern, error);
    fs::permissions(unpacked, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec, error);
    FixPermissions(unpacked);

    size_t entries = 0;
    ModInstallResult result = error ? Refuse(kModFolderUnwritable, zipPath, "its unpack folder cannot be used", reason)
                                    : Unpack(zip, unpacked, declared, zipPath, entries, reason);
    if (result == kModInstalled && entries == 0)
        result = Refuse(kModZipUnreadable, zipPath, "it holds no entry", reason);
    else if (result == kModInstalled && !fs::is_regular_file(unpacked / kModInfoName, error))
        result = Refuse(kModNotAMod, zipPath, std::string("it has no ") + kModInfoName + " at its top", reason);
    if (result == kModInstalled)
    {
        fs::rename(unpacked, modFolder, error);
        if (error)
            result = Refuse(kModFolderUnwritable, zipPath, "the mod's folder cannot be put in place", reason);
    }
    if (result != kModInstalled)
        RemoveTree(pattern);
    return result;
}

ModInstallResult InstallModFromZip(const str& zipPath, const str& name, str* why)
{
    std::string reason;
    const ModInstallResult result = InstallArchive(zipPath.CStr(), name, reason);
    if (why)
        *why = str(reason.c_str());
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
