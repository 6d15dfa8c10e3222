#include "engine/foundation/FolderPaths.h"

#include "engine/foundation/TSettings.h"
#include "engine/foundation/str.h"
#include "platform/PlatformFolders.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace KW50
{

namespace
{

const char kPublisherSetting[] = "publisher";
const char kDefaultPublisher[] = "Marrowlight";

std::string FullPathText(const std::string& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(path), error);
    if (error)
        return {};
    return full.lexically_normal().string();
}

std::string WithTrailingSlash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

// Copies as much of the text as fits, always terminated when there is room for the terminator.
void CopyTruncated(const std::string& text, char* out, int outSize)
{
    if (outSize <= 0)
        return;
    size_t count = std::min(text.size(), static_cast<size_t>(outSize - 1));
    std::memcpy(out, text.data(), count);
    out[count] = '\0';
}

// Creates the folder and every missing parent; true when it exists afterwards.
bool MakeFolders(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path), error);
    return std::filesystem::is_directory(std::filesystem::path(path), error);
}

// The publisher folder part: the setting followed by "/", the default publisher when the setting does not
// exist, nothing when it is empty.
std::string PublisherPart()
{
    str publisher = TSettings::Get(kPublisherSetting, kDefaultPublisher);
    return publisher.IsEmpty() ? std::string() : std::string(publisher.CStr()) + "/";
}

} // namespace

str GetFullPath(const str& path)
{
    return str(FullPathText(path.CStr()).c_str());
}

str GetFullPath(const char* path)
{
    return str(FullPathText(path ? path : "").c_str());
}

int GetDataFolder(bool common, const char* title, char* out, int outSize)
{
    std::string publisher = PublisherPart();
    if (!title || !out)
        return -1;
    if (common)
        return -1;

    std::string base = GetUserDataBaseFolder();
    if (base.empty() || !MakeFolders(base))
        return -1;
    base = WithTrailingSlash(FullPathText(base));
    if (base.empty())
        return -1;

    // The title folder's "/" and the terminator both need room.
    size_t needed = base.size() + publisher.size() + std::strlen(title) + 2;
    if (outSize < 0 || static_cast<size_t>(outSize) < needed)
    {
        CopyTruncated(base, out, outSize);
        return static_cast<int>(needed);
    }

    std::string folder = base + publisher;
    if (!publisher.empty() && !MakeFolders(folder))
        return -1;
    folder += title;
    folder += '/';
    if (!MakeFolders(folder))
        return -1;
    CopyTruncated(folder, out, outSize);
    return 0;
}

int GetDesktopPath(char* out, int size)
{
    if (!out)
        return -1;
    // The desktop is the user's own folder: its path is answered, never created.
    std::string desktop = GetUserDesktopFolder();
    if (desktop.empty())
        return -1;
    desktop = WithTrailingSlash(FullPathText(desktop));
    if (desktop.empty())
        return -1;
    size_t needed = desktop.size() + 1;
    if (size < 0 || static_cast<size_t>(size) < needed)
    {
        CopyTruncated(desktop, out, size);
        return static_cast<int>(needed);
    }
    CopyTruncated(desktop, out, size);
    return 0;
}

} // namespace KW50
