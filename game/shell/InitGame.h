#pragma once

#include "engine/foundation/str.h"
#include "game/shell/ScreenLayout.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace KW50
{
class TDisplayModeList;
class TScript;
class TTextureAtlas;
struct TDisplayMode;
} // namespace KW50

namespace Skarvelans
{

class GameConfig;
class NonUniformScaledImage;

// The screen size and window mode the game starts in.
struct StartMode
{
    int32_t width = 0;
    int32_t height = 0;
    bool windowed = true;
};

// The start when nothing is stored and play is pressed at once.
inline constexpr int32_t kFallbackStartWidth = 1024;
inline constexpr int32_t kFallbackStartHeight = 768;

// Whether a display mode can be played on: at least 1024 x 720 with 32 bits per pixel. Desktop modes are
// reported as 24-bit (the colour bits without the unused byte); they count as 32-bit.
bool IsPlayableDisplayMode(const KW50::TDisplayMode& mode);

// The start mode for the primary display's size: windowed at that size when it is one of the listed
// playable modes, else windowed at 1024 x 768 (a small virtual display has none).
StartMode ChooseStartMode(const KW50::TDisplayModeList& modes, int32_t displayWidth, int32_t displayHeight);

// The launcher answers the start mode, or none when the player closed it without playing. The program
// hands it in: the launcher's library stands on the game's, so the game cannot call it by name. Without a
// launcher the game does not start.
using Launcher = std::optional<StartMode> (*)(const KW50::TDisplayModeList& modes);
void SetLauncher(Launcher launcher);

// The switches read before the launcher ("-novideo", "-modinfo") from the lower-cased command line.
void ReadStartSwitches(const KW50::str& loweredCommandLine);
// The debug switches read at the end of the start-up ("-quickbattle", "-gndcmbt", "-aircmbt",
// "-baseattack", "-awardtest") from the lower-cased command line.
void ReadDebugSwitches(const KW50::str& loweredCommandLine);

// The paths of the folder's pictures that the interface atlas takes (see IsUiAtlasTexture), in the file
// table's order; sub-folders are not walked.
std::vector<KW50::str> CollectUiAtlasTextures(const KW50::str& folder);
// Adds every picture of the folder that the interface atlas takes (see IsUiAtlasTexture) to the atlas by
// its path, builds the atlas and waits for it. Answers the number of pictures added.
int32_t AddUiTexturesToAtlas(const KW50::str& folder, KW50::TTextureAtlas& atlas);

// The Lua number "buttonScale".
void PublishButtonScale(KW50::TScript& script, const ScreenLayout& layout);
// The layout's Lua numbers, in the order the screen scripts expect them.
void PublishScreenLayout(KW50::TScript& script, const ScreenLayout& layout);

// The layout values the game's windows place themselves by; every value is 1 until the start-up computes
// them.
const ScreenLayout& GetScreenLayout();

// The disclaimer overlay over a screen of that size, or null when the configuration turns it off (size,
// time-out or text). The caller owns it.
NonUniformScaledImage* MakeDisclaimer(const GameConfig& config, int32_t width, int32_t height);

} // namespace Skarvelans
