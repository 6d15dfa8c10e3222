/*
 * Turns save names into paths in the save folder, and lists, rotates, cleans up and deletes the
 * files there. A typed name goes through MakeSaveFileName, which makes it a usable file name, and
 * then MakeSaveFilePath, which checks it and puts the folder in front. The folder comes from
 * GetSaveFolder, which asks the settings on each call, so nothing is cached between calls. An
 * empty string stands for "no folder" or "refused name", and callers test for it before touching
 * the disk.
 */
#include "game/campaign/SaveFolder.h"

#include "engine/foundation/FolderPaths.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "platform/PlatformReplaceFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace Skarvelans
{

using KW50::str;

namespace
{

// The engine's setting for the game's data folder, set at start-up.
const char kUserDataSetting[] = "userdata";
// The data folder's name when the engine has not set it yet.
const char kGameTitle[] = "Skarvelans";
const char kSaveFolderName[] = "saves/";
// Must stay lower-case: EndsWithSaveExtension lowers only the file name's side of the comparison.
const char kSaveExtension[] = ".sav";
// The file name of a save whose typed name keeps no character.
const char kEmptySaveFileStem[] = "Save";
constexpr int kFolderBufferBytes = 4096;
constexpr size_t kCopyChunkBytes = 64 * 1024;
// Bytes below this, and the delete character, are control characters.
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDeleteCharacter = 0x7F;
// A temporary file of a save whose writer still runs is left alone for this long.
constexpr int64_t kUnfinishedSaveMaxAgeSeconds = 24 * 60 * 60;

// An empty folder stays empty instead of becoming "/", so that callers can still recognise that
// there is none.
str WithTrailingSlash(str folder)
{
    if (folder.IsNotEmpty() && folder.CStr()[folder.ByteLength() - 1] != '/')
        folder += str("/");
    return folder;
}

str GameDataFolder()
{
    str folder = KW50::TSettings::Get(kUserDataSetting, "");
    if (folder.IsNotEmpty())
        return WithTrailingSlash(folder);
    char buffer[kFolderBufferBytes];
    if (KW50::GetDataFolder(false, kGameTitle, buffer, sizeof buffer) == 0)
        return str(buffer);
    return str();
}

bool EndsWithSaveExtension(const std::string& name)
{
    // sizeof counts the terminator, so ".sav" gives 5 - 1 = 4. A name of 4 bytes or fewer is
    // refused, which leaves out a bare ".sav".
    const size_t extension = sizeof kSaveExtension - 1;
    if (name.size() <= extension)
        return false;
    return std::equal(name.end() - static_cast<std::ptrdiff_t>(extension), name.end(), kSaveExtension,
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Copies the source over the target through a temporary file, so that the target is either the old file
// or the whole copy. A missing source copies nothing and is no failure.
bool CopySaveOver(const std::string& source, const std::string& target)
{
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (!in)
    {
        // A missing source is normal while fewer than three autosaves exist. errno is tested
        // before any other call can change it.
        if (errno == ENOENT)
            return true;
        KW50::LogWrite(str::Format("%s could not be read for copying; %s is unchanged.", source.c_str(),
                                   target.c_str()));
        return false;
    }
    KW50::PlatformReplaceFile out;
    // When this fails the loop is skipped, and control still reaches the fclose and the failure
    // branch below.
    bool ok = out.Open(target.c_str());
    std::vector<char> chunk(kCopyChunkBytes);
    while (ok)
    {
        size_t got = std::fread(chunk.data(), 1, chunk.size(), in);
        if (got > 0)
            ok = out.Write(chunk.data(), got);
        // A short read means the end or an error, and only ferror tells them apart. A source of
        // exactly 128 KiB takes two full reads and a third of 0 bytes.
        if (got < chunk.size())
        {
            ok = ok && !std::ferror(in);
            break;
        }
    }
    std::fclose(in);
    // Commit is reached only when every read and write succeeded; otherwise the target keeps its
    // old content.
    ok = ok && out.Commit();
    if (!ok)
    {
        KW50::LogWrite(str::Format("%s could not be copied over %s (%s); %s is unchanged.", source.c_str(),
                                   target.c_str(), out.GetError().c_str(), target.c_str()));
        out.Abandon();
    }
    return ok;
}

// The bytes of the well-formed UTF-8 character at the position (1 for ASCII); 0 for a byte that starts
// none.
size_t Utf8CharacterLength(const std::string& text, size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    // The smallest code that needs this many bytes; a lower one is an overlong form.
    uint32_t lowest = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        lowest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        lowest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        lowest = 0x10000;
    }
    else
        return 0;
    if (at + length > text.size())
        return 0;
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For C3
    // A9, 0xC3 gives 3, and (3 << 6) | 0x29 is 0xE9, which is accepted. C0 AF gives 0x2F, below
    // 0x80, and is refused.
    uint32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode's end are no characters.
    if (code < lowest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return 0;
    return length;
}

bool IsKeptAsciiCharacter(unsigned char c)
{
    // Not the C library's classes: they follow the locale, and a file name must not.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '-' || c == '_';
}

} // namespace

str GetDefaultSaveFolder()
{
    str dataFolder = GameDataFolder();
    if (dataFolder.IsEmpty())
    {
        KW50::LogWrite("There is no data folder for the saves.");
        return str();
    }
    str folder = dataFolder + str(kSaveFolderName);
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(folder.CStr()), error);
    // A folder that already exists is no error. After a real failure the path is still returned,
    // so the trouble shows again when a file in it is opened.
    if (error)
        KW50::LogWrite(
            str::Format("The save folder %s could not be made: %s", folder.CStr(), error.message().c_str()));
    return folder;
}

str GetSaveFolder()
{
    str chosen = KW50::TSettings::Get(kSavePathSetting, "");
    std::error_code error;
    if (chosen.IsNotEmpty() && std::filesystem::is_directory(std::filesystem::path(chosen.CStr()), error))
        return WithTrailingSlash(chosen);
    return GetDefaultSaveFolder();
}

bool IsPlainSaveFileName(const str& fileName)
{
    const char* text = fileName.CStr();
    // Refusing a leading dot also rules out "." and "..", which would name a folder.
    if (fileName.IsEmpty() || text[0] == '.')
        return false;
    for (const char* p = text; *p; ++p)
    {
        // Without the cast, bytes from 0x80 up could be negative where char is signed, and UTF-8
        // names would be refused as control characters.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '/' || c == '\\' || c < kFirstPrintable || c == kDeleteCharacter)
            return false;
    }
    return true;
}

str MakeSaveFilePath(const str& fileName)
{
    if (!IsPlainSaveFileName(fileName))
    {
        KW50::LogWrite(
            str::Format("The save name \"%s\" is not a plain file name; it is refused.", fileName.CStr()));
        return str();
    }
    str folder = GetSaveFolder();
    if (folder.IsEmpty())
        return str();
    return folder + fileName;
}

str MakeSaveFileName(const str& typedName)
{
    const std::string typed = typedName.CStr();
    // Dots are trimmed only at the front; later ones become "_". So " ..my.save " gives
    // "my_save.sav".
    size_t begin = typed.find_first_not_of(". ");
    size_t end = typed.find_last_not_of(' ');
    std::string stem;
    for (size_t at = begin; begin != std::string::npos && at <= end;)
    {
        const size_t length = Utf8CharacterLength(typed, at);
        const bool kept =
            length > 1 || (length == 1 && IsKeptAsciiCharacter(static_cast<unsigned char>(typed[at])));
        const std::string character = kept ? typed.substr(at, length) : std::string(1, '_');
        // Stops at the first character that does not fit: after 63 bytes a two-byte character
        // would make 65, so the stem stays at 63.
        if (stem.size() + character.size() > kMaxSaveFileStemBytes)
            break;
        stem += character;
        // An invalid byte has length 0 but must still advance by one, or the loop would never end.
        // Each such byte gets its own "_".
        at += length ? length : 1;
    }
    // A cut can leave spaces at the end.
    stem.erase(stem.find_last_not_of(' ') + 1);
    // Reached with an empty stem when the typed name is empty or holds only dots and spaces.
    if (stem.empty())
        stem = kEmptySaveFileStem;
    return str((stem + kSaveExtension).c_str());
}

std::vector<str> ListSaveFiles()
{
    // The time is read once per file, so the sort compares fixed values even if a save is written
    // meanwhile.
    struct Entry
    {
        std::string name;
        std::filesystem::file_time_type time;
    };
    std::vector<Entry> entries;
    str folder = GetSaveFolder();
    std::error_code error;
    // A folder that cannot be opened sets the error, and the list comes back empty.
    std::filesystem::directory_iterator it(std::filesystem::path(folder.CStr()), error);
    for (; !error && it != std::filesystem::directory_iterator(); it.increment(error))
    {
        std::string name = it->path().filename().string();
        // Kept apart from the loop's error, so that one unreadable file is passed over without
        // ending the listing.
        std::error_code entryError;
        if (name == kNewCampaignSnapshot || name[0] == '.' || !EndsWithSaveExtension(name) ||
            !it->is_regular_file(entryError))
            continue;
        std::filesystem::file_time_type time = it->last_write_time(entryError);
        if (entryError)
            continue;
        entries.push_back({name, time});
    }
    // Stable, so that saves of equal times stay in listing order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.time > b.time; });
    std::vector<str> names;
    names.reserve(entries.size());
    for (const Entry& entry : entries)
        names.emplace_back(entry.name.c_str());
    return names;
}

bool RotateAutosaves()
{
    str folder = GetSaveFolder();
    if (folder.IsEmpty())
        return false;
    bool ok = true;
    // The order matters: Autosave2 must reach Autosave1 before Autosave3 overwrites it. The other
    // way round, all three would end up with Autosave3's content. Autosave3 itself stays as it is.
    for (size_t i = 0; i + 1 < std::size(kAutosaveFileNames); ++i)
    {
        // The copy stands before "&& ok" so that it runs even after an earlier failure, which the
        // result still reports.
        ok = CopySaveOver(std::string(folder.CStr()) + kAutosaveFileNames[i + 1],
                          std::string(folder.CStr()) + kAutosaveFileNames[i]) &&
             ok;
    }
    return ok;
}

void RemoveUnfinishedSaves()
{
    str folder = GetSaveFolder();
    if (folder.IsEmpty())
        return;
    for (const KW50::TLeftReplaceFile& left :
         KW50::PlatformRemoveLeftReplaceFiles(folder.CStr(), kUnfinishedSaveMaxAgeSeconds))
    {
        // The wording "older than a day" has to follow kUnfinishedSaveMaxAgeSeconds if that
        // changes.
        const str why = left.writerGone ? str::Format("its game, process %ld, has ended", left.pid)
                                        : str("it is older than a day");
        if (left.removed)
            KW50::LogWrite(str::Format("Removed the unfinished save %s%s: %s.", folder.CStr(),
                                       left.name.c_str(), why.CStr()));
        else
            KW50::LogWrite(str::Format("The unfinished save %s%s (%s) could not be removed: %s",
                                       folder.CStr(), left.name.c_str(), why.CStr(), left.error.c_str()));
    }
}

bool DeleteSaveFile(const str& fileName)
{
    str path = MakeSaveFilePath(fileName);
    if (path.IsEmpty())
        return false;
    std::error_code error;
    // remove answers false both for a missing file, with no error set, and for a real failure, so
    // the log line picks its reason by the error code.
    if (!std::filesystem::remove(std::filesystem::path(path.CStr()), error))
    {
        KW50::LogWrite(str::Format("The save %s could not be deleted: %s", path.CStr(),
                                   error ? error.message().c_str() : "it is not there"));
        return false;
    }
    return true;
}

} // namespace Skarvelans
