#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class TTextGraphic;

// The text window: one laid-out markup text drawn inside the window's rectangle. A description's label
// is translated through the string table; the text may be turned about an origin, and its hyperlinks
// light up under the pointer and, when clicked, run the command of the button they name.
class TText : public TWindow
{
public:
    // Layout flags of "flags" and Setup.
    static constexpr int32_t kHAlignLeft = 0;
    static constexpr int32_t kHAlignCenter = 1;
    static constexpr int32_t kHAlignRight = 2;
    static constexpr int32_t kVAlignTop = 0;
    static constexpr int32_t kVAlignCenter = 4;
    static constexpr int32_t kVAlignBottom = 8;
    static constexpr int32_t kNoWrap = 16;

    // The font of a description without a "font" table, and the size that stands in for 0.
    static constexpr const char* kDefaultFontName = "__DEFAULT";
    static constexpr int32_t kDefaultFontSize = 16;
    static constexpr int32_t kZeroFontSize = 12;
    static TColor DefaultFontColour() { return TColor(0.0f, 1.0f, 0.0f, 1.0f); }

    // markFlag sets window bit 0x4.
    explicit TText(bool markFlag = false);
    ~TText() override;

    static TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void Init(TWindowStyle& style) override;
    void Draw() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;

    // The shown text; empty without a graphic. Text edits keep their edited text apart from it.
    virtual void SetText(const str& text);
    virtual str GetText() const;

    // Builds the graphic of a text window made by code; false, building nothing, for a width or height
    // of 0.
    bool Setup(const str& text, int32_t width, int32_t height, int32_t flags, const str& fontName,
               int32_t fontSize, const TColor& colour);
    void SetColor(const TColor& colour);
    // The measured rectangle of the laid-out text at scale 1.
    TRect GetTextRect() const;
    void SetRotation(float degrees, int32_t originX, int32_t originY);
    // The opacity factor handed to the graphic when drawing.
    void SetDrawFactor(float factor) { m_drawFactor = factor; }
    // The scale the graphic is drawn at (1 draws it as laid out).
    void SetDrawScale(float scale) { m_scale = scale; }
    float GetDrawScale() const { return m_scale; }

    // Null until Setup ran (a description of zero size never gets one).
    TTextGraphic* GetGraphic() const { return m_graphic.get(); }
    // The description's "padding", kept for subclasses that lay out around the text.
    int32_t GetPadding() const { return m_padding; }
    void SetPadding(int32_t padding) { m_padding = padding; }
    // The hyperlink pressed and not yet released; empty when none.
    const str& GetPressedLink() const { return m_pressedLink; }

protected:
    // The description's label as it is shown: translated while the window manager's switch is on.
    static str TranslateLabel(const str& label);
    // The description's "font" table (name, size, colour) over the defaults given; false, changing
    // nothing, without a table.
    static bool ReadFontTable(const TWindowStyle& style, str& name, double& size, TColor& colour);
    // Turns the text by the angle about the origin, which is placed like a window of this one's size inside
    // the parent with the alignment bits of "rotationAlign".
    void ApplyRotation(float degrees, int32_t originX, int32_t originY, int32_t align);

private:
    // Runs the command of the button the link names in this window's modal window.
    void RunLinkCommand(const str& link);

    std::unique_ptr<TTextGraphic> m_graphic;
    float m_scale = 1.0f;
    float m_drawFactor = 1.0f;
    int32_t m_padding = 0;
    str m_pressedLink;
};

} // namespace KW50
