#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaFunction.h"
#include "game/shell/ReadFontStyle.h"
#include "game/widgets/TiledImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TButton;
class TWindowStyle;
} // namespace KW50

namespace Skarvelans
{

// Which of the game's two picture buttons a description is read for: the tiled one reads more.
enum class GameButtonKind
{
    Scaled,
    Tiled,
};

// A game button's description, read in the order the buttons read it.
struct GameButtonStyle
{
    KW50::str sound;
    KW50::str rolloverSound;
    KW50::str mask;
    bool underlineSelect = false;
    bool underlined = false;
    bool grayOnDisabled = true;
    int32_t type = 0;
    int32_t outline = 0;
    bool outlineSelected = false;
    bool outlineHovered = false;
    // The window flags of "sendToParent", "beginGroup", "close", "default" and "cancel".
    uint32_t windowFlags = 0;
    bool on = false;
    KW50::str label;
    KW50::str offLabel;
    // The size already scaled by "fontScale".
    FontStyle font;
    KW50::TColor downColour;
    KW50::TColor overColour;
    int32_t padding = 0;
    int32_t textFlags = 5;
    // One picture name per state; an empty one gives that state no picture.
    std::vector<KW50::str> graphics;
    NineSliceBorders borders;
    std::unique_ptr<KW50::TLuaFunction> command;
};

GameButtonStyle ReadGameButtonStyle(KW50::TWindowStyle& style, GameButtonKind kind);
// The states a button of the type shows: three for a push button, four otherwise.
int32_t GameButtonStateCount(int32_t type);
// Whether the state shows the button held down (pressed, or clicked on a toggle).
bool IsGameButtonDown(int32_t state);
// The state picture's name, "image" and the state.
KW50::str GameButtonImageName(int32_t state);
// Sounds, type, window flags and the toggle of the description (the mask is each button's own).
void ApplyGameButtonBasics(KW50::TButton& button, const GameButtonStyle& style);
// Fits the button to its state pictures, hands it the description's command and selects no layer.
void FinishGameButton(KW50::TButton& button, GameButtonStyle& style);
// The other mouse buttons: a release (kind 0) clicks like a left release, marked synthetic while it
// runs, and a press (kind 1) presses; other kinds are not taken.
bool HandleGameButtonMouseEvent(KW50::TButton& button, bool& syntheticRelease, const KW50::TPoint& point,
                                int32_t kind);

} // namespace Skarvelans
