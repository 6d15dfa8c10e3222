/*
 * Determines the mode the game starts in and applies the launcher's settings. RunLauncher either
 * lets the dialog fill a LauncherData record, which StartFromLauncherData then evaluates, or falls
 * back to StartWithoutLauncherDialog. Both ways look the resolution up with FindLauncherMode, set
 * the save folder and then activate the installed mods.
 */
#include "game/launcher/RunLauncher.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TSettings.h"
#include "game/campaign/SaveFolder.h"
#include "game/launcher/InstalledMods.h"
#include "game/launcher/LauncherData.h"
#include "game/launcher/LauncherSettings.h"
#include "game/launcher/LauncherToolkit.h"
#include "platform/PlatformDisplay.h"

using namespace KW50;

namespace Skarvelans
{

// Sizes are compared as text, so the name must be exactly what FormatResolution makes of a mode.
// The first match wins, and listed modes are tried before the additional window sizes.
std::optional<StartMode> FindLauncherMode(const TDisplayModeList& modes, const str& resolution, bool windowed)
{
    for (const TDisplayMode* mode = modes.GetNext(nullptr); mode; mode = modes.GetNext(mode))
    {
        if (IsPlayableDisplayMode(*mode) && FormatResolution(mode->width, mode->height) == resolution)
            return StartMode{mode->width, mode->height, windowed};
    }
    // A window may also have one of the usual sizes that the display lists no mode for.
    if (windowed)
        for (const auto& [width, height] : ListWindowSizes(modes))
            if (FormatResolution(width, height) == resolution)
                return StartMode{width, height, true};
    return std::nullopt;
}

std::optional<StartMode> StartWithoutLauncherDialog(const TDisplayModeList& modes)
{
    LauncherSettings stored;
    std::optional<StartMode> mode;
    if (LoadLauncherSettings(stored))
        mode = FindLauncherMode(modes, stored.resolution, stored.windowed);
    // The stored values count only as a whole: when the stored resolution matches no mode, the
    // stored save path is passed over as well and the default folder is used.
    if (mode)
    {
        TSettings::Set(kSavePathSetting, stored.savePath);
    }
    else
    {
        int32_t width = 0;
        int32_t height = 0;
        GetPrimaryDisplaySize(modes, width, height);
        mode = ChooseStartMode(modes, width, height);
        TSettings::Set(kSavePathSetting, GetDefaultSaveFolder());
    }
    ActivateInstalledMods();
    return mode;
}

std::optional<StartMode> StartFromLauncherData(const LauncherData& data, const TDisplayModeList& modes)
{
    if (!data.started)
        return std::nullopt;
    const LauncherSettings chosen = TakeLauncherSettings(data);
    const std::optional<StartMode> mode = FindLauncherMode(modes, chosen.resolution, chosen.windowed);
    // Stored even when no mode matched, so the player's choices are kept although the answer is
    // then empty.
    SaveLauncherSettings(chosen);
    if (data.modsChanged)
    {
        // Files of installed mods are found from now on, and those of deleted ones no longer.
        ClearFileTable();
        InitFileTable();
    }
    TSettings::Set(kSavePathSetting, chosen.savePath);
    ActivateInstalledMods();
    return mode;
}

std::optional<StartMode> RunLauncher(const TDisplayModeList& modes)
{
    if (!PlatformHasVisibleDisplay())
    {
        LogWrite("The launcher starts the game without its dialog: there is no display a person can see.");
        return StartWithoutLauncherDialog(modes);
    }
    // Filled with defaults first because the result of the load is not checked here.
    LauncherSettings settings = DefaultLauncherSettings(modes);
    // All five stored values or none: a single missing one resets them all.
    LoadLauncherSettings(settings);
    LauncherData data = MakeLauncherData(settings, modes);
    // False means that the toolkit did not start. A player who closes the dialog gives true with
    // data.started unset, which StartFromLauncherData answers with none.
    if (!RunLauncherDialog(data))
    {
        LogWrite("The launcher starts the game without its dialog: the toolkit did not start.");
        return StartWithoutLauncherDialog(modes);
    }
    return StartFromLauncherData(data, modes);
}

} // namespace Skarvelans
