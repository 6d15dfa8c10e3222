/*
 * Builds a text window from its style description, draws it, recolours it under the mouse and
 * turns presses into commands. Init lets the base place the window before it derives the font
 * size, since negative scales and the fitting depend on the window's size. SetText keeps the raw
 * string and hands a marked-up copy to the engine text. Presses of both buttons meet in
 * HandleClick, which runs one handler at most. The hover colour set by mouse moves and the
 * mouse-over colour applied in Draw are separate mechanisms with their own settings.
 */
#include "game/widgets/ScalingText.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TPoint.h"
#include "engine/render/TRenderer.h"
#include "engine/render/TTextGraphic.h"
#include "engine/ui/LuaMemberBinding.h"
#include "engine/ui/TLuaFunction.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowStyle.h"
#include "game/shell/GameShell.h"
#include "game/widgets/ShrinkTextToFit.h"
#include "game/widgets/WidgetCommon.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kBoldOpen[] = "<b>";
constexpr char kBoldClose[] = "</b>";
// Rounds the band's cut to the nearest pixel.
constexpr double kRoundingOffset = 0.5;
// The name of the message that carries a link's command to the screen script, before the link's name.
constexpr char kLinkMessagePrefix[] = "LuaAction:";

// The laid-out text's rectangle with its right and bottom edges counted in.
bool InsideInclusive(const TRect& rect, const TPoint& point)
{
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y && point.y <= rect.bottom;
}

} // namespace

ScalingText::ScalingText() : TText(false) {}

ScalingText::~ScalingText() = default;

TWindow* ScalingText::Create()
{
    return new ScalingText;
}

TWindow::TTypeTag ScalingText::GetCreateFn()
{
    // The address of Create serves as the class tag that IsKindOf compares.
    return reinterpret_cast<TTypeTag>(&ScalingText::Create);
}

const char* ScalingText::GetClassName() const
{
    return "ScalingText";
}

bool ScalingText::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TText::IsKindOf(tag);
}

bool ScalingText::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void ScalingText::Init(TWindowStyle& style)
{
    const str name = style.GetString("name", str());
    const str written = style.GetString("label", str());
    const str label = TranslateLabel(written);
    m_outline = style.GetInt("outline", 0);
    m_underlined = style.GetBool("underlined", false);
    m_mouseover = style.GetBool("mouseover", false);
    m_mouseoverColour = style.GetColor("mouseovercolor", m_mouseoverColour);
    str fontName(kDefaultFontName);
    double tableSize = kDefaultFontSize;
    TColor colour = DefaultFontColour();
    double fontScale = WidgetCommon::kNoFontScale;
    // A "fontScale" counts only when the font table could be read; otherwise the scale stays at
    // kNoFontScale.
    if (ReadFontTable(style, fontName, tableSize, colour))
        fontScale = style.GetNumber("fontScale", WidgetCommon::kNoFontScale);
    m_fontScale = static_cast<float>(fontScale);
    const int32_t defaultFlags = style.GetInt("defflags", 0);
    const int32_t flags = style.GetInt("flags", defaultFlags);
    const int32_t padding = style.GetInt("padding", 0);
    const auto rotation = static_cast<float>(style.GetNumber("rotation", 0.0));
    const int32_t originX = style.GetInt("rotationOriginX", 0);
    const int32_t originY = style.GetInt("rotationOriginY", 0);
    const int32_t originAlign = style.GetInt("rotationAlign", 0);

    TWindow::Init(style);

    // A negative scale sizes the font from the window's height.
    int32_t size = fontScale < 0.0 ? LuaNumberToInt(std::floor(GetHeight() * -fontScale))
                                   : LuaNumberToInt(std::floor(fontScale * tableSize));
    // Flooring can reach zero: a scale of 0.04 on a table size of 20 gives 0.8, hence 0, which is
    // replaced here. A scale of -0.5 in a window 41 high gives 20, whatever the table size.
    if (size == 0)
        size = kZeroFontSize;

    // Tested as written: the string table has no text for it.
    m_ignored = written == str(kIgnoredLabel);
    if (m_ignored)
    {
        SetSize(0, 0);
        return;
    }
    // One zero side is enough to stop. The return comes before Setup, so the command and the hover
    // colours are not read either.
    if (GetWidth() == 0 || GetHeight() == 0)
    {
        LogWrite(str::Format("ERROR: Attempting to create text window of size(0,0): named '%s', label '%s'",
                             name.CStr(), label.CStr()));
        return;
    }
    m_rawText = label;
    Setup(label, GetWidth(), GetHeight(), flags, fontName, size, colour);
    SetPadding(padding);
    if (rotation != 0.0f)
        ApplyRotation(rotation, originX, originY, originAlign);
    m_command.reset(style.GetFunction("command"));
    m_normalColour = colour;
    // Falls back to the font colour, which makes HoverApplies answer false for a text without its
    // own hover colour.
    m_hoverColour = style.GetColor("hoverFontColor", colour);
    m_fontSize = size;
    FitFontSize();
}

void ScalingText::PostChildrenInit(TWindowStyle& style)
{
    TText::PostChildrenInit(style);
    if (m_ignored)
        SetSize(0, 0);
}

void ScalingText::SetText(const str& text)
{
    m_rawText = text;
    str shown;
    // The markup nests, closing in the reverse order of opening: outline, bold, underline, text.
    // The setters for these only store their values, so a change shows from the next SetText.
    if (m_outline > 0)
        shown += str::Format(WidgetCommon::kOutlineOpenFormat, m_outline);
    if (m_bold)
        shown += str(kBoldOpen);
    if (m_underlined)
        shown += str(WidgetCommon::kUnderlineOpen);
    shown += text;
    if (m_underlined)
        shown += str(WidgetCommon::kUnderlineClose);
    if (m_bold)
        shown += str(kBoldClose);
    if (m_outline > 0)
        shown += str(WidgetCommon::kOutlineClose);
    TText::SetText(shown);
}

void ScalingText::FitFontSize()
{
    TTextGraphic* graphic = GetGraphic();
    if (!graphic)
        return;
    // Starts from the stored size each time, so an earlier shrink does not carry over; shrinking
    // changes the graphic's size and leaves m_fontSize alone.
    graphic->SetSize(m_fontSize);
    if (GetGameShell().config.autoscaleTexts)
        ShrinkTextToFit(*this, GetWidth(), GetHeight());
}

void ScalingText::RunCommand()
{
    // A screen script that waits for its messages runs the command in its coroutine, as it runs a
    // button's: there the command may open a dialog and wait for it. Otherwise it is called here.
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (script && script->IsYielded() && script->GetWaitState() == TWindowScript::kWaitForMessage)
    {
        // The command is lent as a raw pointer while m_command keeps owning it, so the pointer is
        // good only as long as this text keeps that command.
        manager->OnScriptMessage(new TMessage(TMessage::kCommandOnly, str(kLinkMessagePrefix) + GetName()),
                                 m_command.get());
        return;
    }
    // Needs a command to be set: HandleClick tests for one before it comes here.
    m_command->Call(0);
}

bool ScalingText::HandleClick(bool rightClick, const TPoint& point)
{
    m_rightClick = rightClick;
    bool handled = false;
    const str link = GetGraphic() ? GetGraphic()->GetLinkAtPoint(point) : str();
    // A link without a handler falls through to the command or the action, so a press on it can
    // still run one of those.
    if (link.IsNotEmpty() && m_hyperlinkHandler)
    {
        m_hyperlinkHandler->HandleHyperlink(link);
        handled = true;
    }
    else if (m_command)
    {
        RunCommand();
        handled = true;
    }
    else if (m_action)
    {
        m_action->Execute();
        handled = true;
    }
    // The mark holds only while the handler runs; code that asks IsRightClick later gets false.
    m_rightClick = false;
    return handled;
}

bool ScalingText::OnMouseDown(const TPoint& point)
{
    // The engine text sees the press only when no handler ran, so one press is not handled twice.
    return HandleClick(false, point) || TText::OnMouseDown(point);
}

bool ScalingText::OnMouseEvent(const TPoint& point, int32_t kind)
{
    if (kind != kButtonRightDown)
        return TText::OnMouseEvent(point, kind);
    HandleClick(true, point);
    return false;
}

bool ScalingText::HoverApplies() const
{
    return m_hoverColour != m_normalColour && !m_hoverSuspended;
}

bool ScalingText::OnMouseMove(const TPoint& point)
{
    // The move is first offered to the window manager's raw-event handler, whose answer stands.
    TPlatformEvent event;
    event.type = kEventMouseMove;
    event.x = point.x;
    event.y = point.y;
    const bool handled = OnRawEvent(event);
    if (!HoverApplies())
        return handled;
    // Tested against the laid-out text, not the window: moving onto an empty part of the window
    // brings the normal colour back without waiting for the mouse to leave.
    if (InsideInclusive(GetTextRect(), point))
    {
        SetColor(m_hoverColour);
        // Tracked so that it hears the mouse leave.
        SetMouseTracking(true);
    }
    else
    {
        SetColor(m_normalColour);
    }
    return handled;
}

bool ScalingText::OnMouseLeave()
{
    if (HoverApplies())
    {
        SetColor(m_normalColour);
        SetMouseTracking(false);
    }
    return TText::OnMouseLeave();
}

TRect ScalingText::GetBackgroundBandRect() const
{
    const int32_t height = GetHeight();
    // The cut is the height left uncovered, halved between top and bottom. A height of 40 with a
    // band of 0.5 cuts 20 and fills from 10 to 30. An odd cut loses its odd pixel in the halving:
    // a height of 41 cuts 21 and fills from 10 to 31. A band of 1 cuts nothing.
    const auto cut = static_cast<int32_t>(std::floor(height * (1.0 - m_backgroundBand) + kRoundingOffset));
    return TRect(0, cut / 2, GetWidth(), height - cut / 2);
}

void ScalingText::Draw()
{
    if (m_backgroundColour.a != 0.0f)
    {
        TRenderer* renderer = TRenderer::GetInstance();
        // Remembers whether 2D mode was begun here, so that a mode the caller had already entered
        // is not ended below.
        const bool entered = !renderer->IsIn2d() && renderer->Begin2d();
        renderer->FillRect(GetBackgroundBandRect(), m_backgroundColour);
        if (entered)
            renderer->End2d();
    }
    TTextGraphic* graphic = GetGraphic();
    if (!graphic)
    {
        TText::Draw();
        return;
    }
    const bool mouseover = m_mouseover && m_mouseoverEnabled;
    const TColor kept = graphic->GetColor();
    if (mouseover)
    {
        const GameShell& shell = GetGameShell();
        // Uses the shell's mouse position in screen coordinates, so this colour needs no move or
        // leave event to reach the window.
        if (GetScreenRectCopy().Contains(TPoint(shell.mousePositionX, shell.mousePositionY)))
            graphic->SetColor(m_mouseoverColour);
    }
    TText::Draw();
    // Puts the colour back after drawing, so the mouse-over colour lasts for this one draw and the
    // hover colouring is undisturbed.
    if (mouseover)
        graphic->SetColor(kept);
}

ScalingText* CastToScalingText(TWindow* window)
{
    return window && window->IsKindOf(ScalingText::GetCreateFn()) ? static_cast<ScalingText*>(window)
                                                                  : nullptr;
}

} // namespace Skarvelans
