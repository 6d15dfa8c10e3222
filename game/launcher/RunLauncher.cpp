#include "game/launcher/RunLauncher.h"

#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TSettings.h"
#include "game/campaign/SaveFolder.h"
#include "game/launcher/InstalledMods.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The largest listed mode stands for the primary display's size: the display's own mode heads its list.
void GetPrimaryDisplaySize(const TDisplayModeList& modes, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    for (const TDisplayMode* mode = modes.GetNext(nullptr); mode; mode = modes.GetNext(mode))
    {
        if (int64_t(mode->width) * mode->height > int64_t(width) * height)
        {
            width = mode->width;
            height = mode->height;
        }
    }
}

} // namespace

std::optional<StartMode> RunLauncher(const TDisplayModeList& modes)
{
    int32_t width = 0;
    int32_t height = 0;
    GetPrimaryDisplaySize(modes, width, height);
    const StartMode mode = ChooseStartMode(modes, width, height);
    TSettings::Set(kSavePathSetting, GetDefaultSaveFolder());
    ActivateInstalledMods();
    return mode;
}

} // namespace Skarvelans
