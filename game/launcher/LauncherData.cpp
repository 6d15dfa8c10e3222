/*
 * Converts between the launcher's stored settings and the toolkit strings its window works with.
 * On the way in it also fills the lists to choose from; on the way back only the chosen values are
 * taken. Text crosses as UTF-8 in both directions.
 */
#include "game/launcher/LauncherData.h"

#include "engine/foundation/TDisplayModeList.h"
#include "game/launcher/InstalledMods.h"
#include "game/launcher/LauncherSettings.h"
#include "game/shell/InitGame.h"

using namespace KW50;

namespace Skarvelans
{

wxString ToToolkitText(const str& text)
{
    return wxString::FromUTF8(text.CStr());
}

str FromToolkitText(const wxString& text)
{
    // The buffer must outlive the call below, which reads its bytes with an explicit length.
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
    // A null argument starts the walk through the modes, and a null result ends it.
    for (const TDisplayMode* mode = modes.GetNext(nullptr); mode; mode = modes.GetNext(mode))
    {
        if (!IsPlayableDisplayMode(*mode))
            continue;
        data.allModes.push_back(ToToolkitText(FormatResolution(mode->width, mode->height)));
    }
    for (const auto& [width, height] : ListWindowSizes(modes))
        data.windowSizes.push_back(ToToolkitText(FormatResolution(width, height)));
    data.mods.push_back(ToToolkitText(kNoMod));
    // Lists every folder, even one without a "modinfo.xml", after the entry for no mod.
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
