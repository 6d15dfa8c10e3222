/*
 * Stores the launcher's five settings in one file of the user's settings folder and works out
 * screen and window sizes from the display-mode list. Loading and saving both open the file
 * through OpenSettingsKey and share the same value names. The size functions keep no state; they
 * walk the list from GetNext(nullptr) until it gives null.
 */
#include "game/launcher/LauncherSettings.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TDisplayModeList.h"
#include "game/campaign/SaveFolder.h"
#include "game/shell/InitGame.h"
#include "platform/PlatformFolders.h"
#include "platform/PlatformRegistryKey.h"

#include <algorithm>
#include <string>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// Starts with a slash because it is appended directly to the base folder.
constexpr const char* kSettingsFile = "/Skarvelans/launcher.xml";
// These names are the stored format: after renaming one, files written earlier no longer load at
// all, since a single missing value fails the whole load.
constexpr const char* kResolutionValue = "Resolution";
constexpr const char* kActiveModValue = "Active MOD";
constexpr const char* kSavePathValue = "SavePath";
constexpr const char* kWindowedValue = "Windowed";
constexpr const char* kStatTrackingValue = "Disable Stat Tracking";
// The longest text value that is read; a longer one counts as missing.
constexpr int32_t kMaxTextLength = 259;
// The window sizes people usually pick, offered whatever modes the display lists.
constexpr std::pair<int32_t, int32_t> kUsualWindowSizes[] = {
    {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},  {1280, 960},  {1280, 1024}, {1366, 768},
    {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440},
    {2560, 1600}, {3840, 2160}};
// The rows a window manager's title bar and border take at most: a window as high as the display would
// lose its bottom rows (and the game's bottom bar) under them.
constexpr int32_t kWindowFrameRows = 32;

bool OpenSettingsKey(PlatformRegistryKey& key)
{
    const str path = GetLauncherSettingsPath();
    if (path.IsEmpty())
    {
        LogWrite("The launcher settings have no place: there is no home folder.");
        return false;
    }
    return key.Open(path.CStr());
}

// The value is written only on success. A text of 259 passes, one of 260 does not.
bool ReadText(const PlatformRegistryKey& key, const char* name, str& value)
{
    std::string text;
    if (!key.GetString(name, text))
        return false;
    const str read(text.c_str());
    if (read.Length() > kMaxTextLength)
        return false;
    value = read;
    return true;
}

bool ReadFlag(const PlatformRegistryKey& key, const char* name, bool& value)
{
    uint32_t number = 0;
    if (!key.GetNumber(name, number))
        return false;
    // Any number but zero counts as set, though saving writes only 1 or 0.
    value = number != 0;
    return true;
}

} // namespace

void GetPrimaryDisplaySize(const TDisplayModeList& modes, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    for (const TDisplayMode* mode = modes.GetNext(nullptr); mode; mode = modes.GetNext(mode))
    {
        // Sizes compare by area, in 64 bits so that the product cannot overflow: 1920x1080 beats
        // 1600x1200 although it is lower. Of equal areas the first listed stays.
        if (int64_t(mode->width) * mode->height > int64_t(width) * height)
        {
            width = mode->width;
            height = mode->height;
        }
    }
}

// On a 1920x1080 display 1280x1024 is offered (1056 rows with the frame), but 1680x1050 is not
// (1082), nor is 1920x1080 itself. An empty mode list gives a 0x0 desktop and so no sizes.
std::vector<std::pair<int32_t, int32_t>> ListWindowSizes(const TDisplayModeList& modes)
{
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    GetPrimaryDisplaySize(modes, desktopWidth, desktopHeight);
    std::vector<std::pair<int32_t, int32_t>> sizes;
    const auto offer = [&](int32_t width, int32_t height) {
        if (width <= desktopWidth && height + kWindowFrameRows <= desktopHeight)
            sizes.emplace_back(width, height);
    };
    for (const auto& [width, height] : kUsualWindowSizes)
        offer(width, height);
    for (const TDisplayMode* mode = modes.GetNext(nullptr); mode; mode = modes.GetNext(mode))
        if (IsPlayableDisplayMode(*mode))
            offer(mode->width, mode->height);
    // Sorting puts equal sizes side by side, which std::unique needs; a size both usual and listed
    // by the display was added twice.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    return sizes;
}

str FormatResolution(int32_t width, int32_t height)
{
    return str::Format("%ux%u", static_cast<unsigned>(width), static_cast<unsigned>(height));
}

// The fields not set here keep the initial values of LauncherSettings. An empty mode list gives
// the resolution "0x0".
LauncherSettings DefaultLauncherSettings(const TDisplayModeList& modes)
{
    LauncherSettings settings;
    int32_t width = 0;
    int32_t height = 0;
    GetPrimaryDisplaySize(modes, width, height);
    settings.resolution = FormatResolution(width, height);
    settings.savePath = GetDefaultSaveFolder();
    return settings;
}

str GetLauncherSettingsPath()
{
    const std::string base = GetUserConfigBaseFolder();
    // Without this test an empty base would leave a path at the root of the file system.
    return base.empty() ? str() : str(base.c_str()) + kSettingsFile;
}

bool LoadLauncherSettings(LauncherSettings& settings)
{
    PlatformRegistryKey key;
    if (!OpenSettingsKey(key))
        return false;
    // Filled apart from the caller's record, so a failure halfway cannot leave it with a mix of
    // old and stored values.
    LauncherSettings read;
    if (!ReadText(key, kResolutionValue, read.resolution) || !ReadText(key, kActiveModValue, read.activeMod) ||
        !ReadText(key, kSavePathValue, read.savePath) || !ReadFlag(key, kWindowedValue, read.windowed) ||
        !ReadFlag(key, kStatTrackingValue, read.statTrackingDisabled))
        return false;
    settings = read;
    return true;
}

bool SaveLauncherSettings(const LauncherSettings& settings)
{
    PlatformRegistryKey key;
    // With no home folder two lines are logged, one by OpenSettingsKey and the one below.
    const bool saved = OpenSettingsKey(key) && key.SetString(kResolutionValue, settings.resolution.CStr()) &&
                       key.SetString(kActiveModValue, settings.activeMod.CStr()) &&
                       key.SetString(kSavePathValue, settings.savePath.CStr()) &&
                       key.SetNumber(kWindowedValue, settings.windowed ? 1 : 0) &&
                       key.SetNumber(kStatTrackingValue, settings.statTrackingDisabled ? 1 : 0);
    if (!saved)
        LogWrite("The launcher settings could not all be stored.");
    return saved;
}

} // namespace Skarvelans
