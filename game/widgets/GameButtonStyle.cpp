/*
 * Turns a button's window description into a GameButtonStyle and applies the parts both picture
 * buttons share. ReadGameButtonStyle comes first and touches no button; ApplyGameButtonBasics then
 * sets the behaviour, and FinishGameButton fits the button to its children, so it belongs after
 * the state pictures exist. The style owns the Lua command until FinishGameButton hands it over.
 * HandleGameButtonMouseEvent works apart from the style and passes right-button events to the
 * ordinary mouse handlers.
 */
#include "game/widgets/GameButtonStyle.h"

#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TWindowStyle.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr int32_t kPushStates = 3;
constexpr int32_t kToggleStates = 4;
constexpr int32_t kDefaultTextFlags = 5;
constexpr double kUnscaledFont = 1.0;

struct FlagProperty
{
    const char* name;
    uint32_t flag;
};

constexpr FlagProperty kFlagProperties[] = {
    {"sendToParent", TWindow::kFlagSendToParent}, {"beginGroup", TWindow::kFlagBeginGroup},
    {"close", TWindow::kFlagClose},               {"default", TWindow::kFlagDefault},
    {"cancel", TWindow::kFlagCancel},
};

} // namespace

int32_t GameButtonStateCount(int32_t type)
{
    return type == TButton::kPush ? kPushStates : kToggleStates;
}

bool IsGameButtonDown(int32_t state)
{
    return state == TButton::kStatePressed || state == TButton::kStateClicked;
}

str GameButtonImageName(int32_t state)
{
    return str::Format("image%d", state);
}

// The order matters where a later value depends on an earlier one: the type decides how many
// graphics are read, and the font colour is the fallback of the down and over colours.
GameButtonStyle ReadGameButtonStyle(TWindowStyle& style, GameButtonKind kind)
{
    const bool tiled = kind == GameButtonKind::Tiled;
    GameButtonStyle s;
    s.sound = style.GetString("sound", str());
    s.rolloverSound = style.GetString("rolloversound", str());
    s.mask = style.GetString("mask", str());
    if (tiled)
    {
        s.underlineSelect = style.GetBool("underlineselect", false);
        s.underlined = style.GetBool("underlined", false);
        s.grayOnDisabled = style.GetBool("grayondisabled", true);
    }
    s.type = style.GetInt("type", TButton::kPush);
    if (tiled)
    {
        s.outline = style.GetInt("outline", 0);
        s.outlineSelected = style.GetBool("outlineselected", false);
        s.outlineHovered = style.GetBool("outlinehovered", false);
    }
    for (const FlagProperty& property : kFlagProperties)
    {
        if (style.GetBool(property.name, false))
            s.windowFlags |= property.flag;
    }
    s.on = style.GetBool("on", false);
    s.label = style.GetString("label", str());
    if (tiled)
        s.offLabel = style.GetString("offLabel", str());
    {
        std::unique_ptr<TLuaTable> font(style.GetTable("font"));
        s.font = ReadFontStyle(font.get());
    }
    const double fontScale = style.GetNumber("fontScale", kUnscaledFont);
    // Rounded down after scaling: size 15 with a fontScale of 1.5 gives 22.5 and is stored as 22.
    s.font.size = static_cast<int32_t>(std::floor(static_cast<double>(s.font.size) * fontScale));
    s.downColour = style.GetColor("downfontcolor", s.font.colour);
    s.overColour = tiled ? style.GetColor("overfontcolor", s.font.colour) : s.font.colour;
    if (tiled)
        s.padding = style.GetInt("padding", 0);
    s.textFlags = style.GetInt("flags", kDefaultTextFlags);
    // The table counts from 1 and the states from 0, so state 0 reads entry 1 and a push button
    // reads entries 1 to 3. Without the table the list stays empty.
    if (std::unique_ptr<TLuaTable> graphics{style.GetTable("graphics")})
    {
        for (int32_t state = 0; state < GameButtonStateCount(s.type); ++state)
            s.graphics.push_back(graphics->GetString(static_cast<double>(state + 1), str()));
    }
    if (tiled)
    {
        // The fallback for each side: bordersize 8 with borderl 4 gives 4 on the left and 8 on the
        // other three.
        const double border = style.GetInt("bordersize", 0);
        s.borders.left = static_cast<float>(style.GetNumber("borderl", border));
        s.borders.right = static_cast<float>(style.GetNumber("borderr", border));
        s.borders.top = static_cast<float>(style.GetNumber("bordert", border));
        s.borders.bottom = static_cast<float>(style.GetNumber("borderb", border));
    }
    s.command.reset(style.GetFunction("command"));
    return s;
}

void ApplyGameButtonBasics(TButton& button, const GameButtonStyle& style)
{
    if (style.sound.IsNotEmpty())
        button.SetSound(TButton::kClickSound, style.sound);
    if (style.rolloverSound.IsNotEmpty())
        button.SetSound(TButton::kRolloverSound, style.rolloverSound);
    button.SetType(style.type);
    // Added to the flags the button already has, so a property that is false cannot clear one.
    button.SetFlags(button.GetFlags() | style.windowFlags);
    if (style.on)
        button.SetToggleState(true);
}

void FinishGameButton(TButton& button, GameButtonStyle& style)
{
    button.FitToChildren();
    // release() leaves the style without a command, so finishing again with the same style would
    // not set the action a second time.
    if (style.command)
        button.SetAction(new TButton::LuaAction(style.command.release()));
    button.SelectLayer(TLayeredWindow::kAllLayers);
}

bool HandleGameButtonMouseEvent(TButton& button, bool& syntheticRelease, const TPoint& point, int32_t kind)
{
    if (kind == kButtonRightUp)
    {
        // Raised before and lowered after the call, so code reached from OnMouseUp can tell this
        // release from a left one.
        syntheticRelease = true;
        const bool handled = button.OnMouseUp(point);
        syntheticRelease = false;
        return handled;
    }
    if (kind == kButtonRightDown)
        return button.OnMouseDown(point);
    return false;
}

} // namespace Skarvelans
