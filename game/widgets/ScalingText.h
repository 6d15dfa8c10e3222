#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/ui/TText.h"

#include <cstdint>
#include <memory>

namespace KW50
{
class TLuaFunction;
}

namespace Skarvelans
{

// The game's text label. Beyond the engine's text it sizes its font from a scale (a negative scale from
// the window's height), wraps its text in outline, bold and underline markup, turns about an anchored
// origin, changes colour under the mouse, draws a coloured band behind itself, runs a command, an action
// or a hyperlink handler on a click, and shrinks its font until the text fits when the configuration's
// "autoscaleTexts" asks for it.
class ScalingText : public KW50::TText
{
public:
    // Run on a click; not owned by the text.
    class Action
    {
    public:
        virtual ~Action() = default;
        virtual void Execute() = 0;
    };
    // Receives the target of a clicked hyperlink; not owned by the text.
    class HyperlinkHandler
    {
    public:
        virtual ~HyperlinkHandler() = default;
        virtual void HandleHyperlink(const KW50::str& target) = 0;
    };

    // A label that makes the window 0 x 0 and builds nothing.
    static constexpr const char* kIgnoredLabel = "__ignore__";

    ScalingText();
    ~ScalingText() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Reads the description, then builds the text in the window the base placed.
    void Init(KW50::TWindowStyle& style) override;
    // An ignored label stays 0 x 0 after the description's size is placed again.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // The background band, then the text, in the mouse-over colour while the mouse is over the window.
    void Draw() override;
    // A left press runs the click handlers; the engine text's link handling gets it when none does.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // A right press runs the click handlers with the right-click mark set and is never taken.
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    // The hover colour over the laid-out text.
    bool OnMouseMove(const KW50::TPoint& point) override;
    bool OnMouseLeave() override;
    // Stores the text and shows it wrapped in the outline, bold and underline markup.
    void SetText(const KW50::str& text) override;

    // Runs the hyperlink handler (for a link under the point), else the command, else the action; answers
    // whether one ran. The right-click mark is set while they run.
    bool HandleClick(bool rightClick, const KW50::TPoint& point);
    // Runs the "command" of a click.
    void RunCommand();
    // Gives the graphic the font size and, with "autoscaleTexts", shrinks it until the text fits.
    void FitFontSize();
    // The rectangle the background band fills, in the window's own pixels.
    KW50::TRect GetBackgroundBandRect() const;

    void SetAction(Action* action) { m_action = action; }
    void SetHyperlinkHandler(HyperlinkHandler* handler) { m_hyperlinkHandler = handler; }
    void SetOutline(int32_t size) { m_outline = size; }
    void SetBold(bool on) { m_bold = on; }
    void SetUnderlined(bool on) { m_underlined = on; }
    void SetFontSize(int32_t size) { m_fontSize = size; }
    int32_t GetFontSize() const { return m_fontSize; }
    float GetFontScale() const { return m_fontScale; }
    bool IsRightClick() const { return m_rightClick; }
    void SetNormalColour(const KW50::TColor& colour) { m_normalColour = colour; }
    const KW50::TColor& GetNormalColour() const { return m_normalColour; }
    void SetHoverColour(const KW50::TColor& colour) { m_hoverColour = colour; }
    const KW50::TColor& GetHoverColour() const { return m_hoverColour; }
    // While set, moving and leaving keep the colour the text has.
    void SetHoverSuspended(bool on) { m_hoverSuspended = on; }
    void SetBackground(const KW50::TColor& colour, float band)
    {
        m_backgroundColour = colour;
        m_backgroundBand = band;
    }
    const KW50::TColor& GetBackgroundColour() const { return m_backgroundColour; }
    void SetMouseoverEnabled(bool on) { m_mouseoverEnabled = on; }
    // The text last set, without markup.
    const KW50::str& GetRawText() const { return m_rawText; }

private:
    // Neither the hover colour differs from the font colour nor is it suspended.
    bool HoverApplies() const;

    std::unique_ptr<KW50::TLuaFunction> m_command;
    Action* m_action = nullptr;
    HyperlinkHandler* m_hyperlinkHandler = nullptr;
    int32_t m_outline = 0;
    float m_fontScale = 1.0f;
    int32_t m_fontSize = 0;
    bool m_rightClick = false;
    KW50::TColor m_normalColour;
    KW50::TColor m_hoverColour;
    bool m_hoverSuspended = false;
    bool m_bold = false;
    bool m_underlined = false;
    KW50::TColor m_backgroundColour{0.0f, 0.0f, 0.0f, 0.0f};
    float m_backgroundBand = 1.0f;
    KW50::TColor m_mouseoverColour{0.0f, 0.0f, 0.0f, 1.0f};
    bool m_mouseover = false;
    bool m_mouseoverEnabled = true;
    KW50::str m_rawText;
    bool m_ignored = false;
};

// The window when it is a ScalingText, else null, also for null.
ScalingText* CastToScalingText(KW50::TWindow* window);

} // namespace Skarvelans
