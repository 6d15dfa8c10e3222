#include "game/launcher/LauncherData.h"

#include "engine/foundation/TDisplayModeList.h"
#include "game/launcher/InstalledMods.h"
#include "game/launcher/LauncherSettings.h"
#include "game/shell/InitGame.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
// The smallest width / height of a wide mode (16:10), compared in single precision.
constexpr float kWideAspect = 1.6f;
} // namespace

wxString ToToolkitText(const str& text)
{
    return wxString::FromUTF8(text.CStr());
}

str FromToolkitText(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return str(utf8.data(), static_cast<int>(utf8.length()));
}

LauncherData MakeLauncherData(const LauncherSettings& settings, const TDisplayModeList& modes)
{
    LauncherData data;
    data.resolution = ToToolkitText(settings.resolution);
    data.activeMod = ToToolkitText(settings.activeMod);
    data.savePath = ToToolkitText(settings.savePath);
    data.windowed = settings.windowed;
    data.statTrackingDisabled = settings.statTrackingDisabled;
    for (const TDisplayMode* mode = modes.GetNext(nullptr); mode; mode = modes.GetNext(mode))
    {
        if (!IsPlayableDisplayMode(*mode))
            continue;
        const wxString name = ToToolkitText(FormatResolution(mode->width, mode->height));
        data.allModes.push_back(name);
        if (static_cast<float>(mode->width) / static_cast<float>(mode->height) >= kWideAspect)
            data.wideModes.push_back(name);
    }
    data.mods.push_back(ToToolkitText(kNoMod));
    for (const str& name : ListModFolders())
        data.mods.push_back(ToToolkitText(name));
    return data;
}

LauncherSettings TakeLauncherSettings(const LauncherData& data)
{
    LauncherSettings settings;
    settings.resolution = FromToolkitText(data.resolution);
    settings.activeMod = FromToolkitText(data.activeMod);
    settings.savePath = FromToolkitText(data.savePath);
    settings.windowed = data.windowed;
    settings.statTrackingDisabled = data.statTrackingDisabled;
    return settings;
}

} // namespace Skarvelans
