#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace KW50
{
class TDisplayModeList;
}

namespace Skarvelans
{

// The name that stands for no chosen mod, first in the mod panel's list.
inline constexpr const char* kNoMod = "No MOD";

// The launcher's five stored values.
struct LauncherSettings
{
    // The chosen screen size as "<width>x<height>".
    KW50::str resolution;
    // The mod chosen in the mod panel, or kNoMod; only stored and shown (every installed mod is active).
    KW50::str activeMod = kNoMod;
    // The save folder, ending with "/".
    KW50::str savePath;
    bool windowed = true;
    // Only stored: the launcher always stores it set.
    bool statTrackingDisabled = false;
};

// The settings when nothing is stored: the primary display's size (the largest listed mode), no mod, the
// default save folder, windowed, statistics not declined.
LauncherSettings DefaultLauncherSettings(const KW50::TDisplayModeList& modes);

// The file that stands in for the launcher's registry key: "Skarvelans/launcher.xml" in the user's settings
// folder; empty when there is no home folder.
KW50::str GetLauncherSettingsPath();

// Reads the five values. True only when all five were read with their types; then settings receives them,
// otherwise it is left as it was. A text value longer than 259 characters counts as missing.
bool LoadLauncherSettings(LauncherSettings& settings);

// Writes "Resolution", "Active MOD", "SavePath", "Windowed" and "Disable Stat Tracking" in that order,
// stopping at the first that cannot be written. False, with a log line, when one failed.
bool SaveLauncherSettings(const LauncherSettings& settings);

// The primary display's size: the largest listed mode (the display's own mode heads its list); 0 x 0 for
// an empty list.
void GetPrimaryDisplaySize(const KW50::TDisplayModeList& modes, int32_t& width, int32_t& height);

// The sizes a window can be given: the usual window sizes and the playable modes of the display, each only
// when it fits on the primary display with room for its title bar, by width and then height, each once. A
// window is not tied to the display's own modes.
std::vector<std::pair<int32_t, int32_t>> ListWindowSizes(const KW50::TDisplayModeList& modes);

// The screen size as the settings store it, "<width>x<height>".
KW50::str FormatResolution(int32_t width, int32_t height);

} // namespace Skarvelans
