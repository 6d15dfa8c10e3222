#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

namespace Skarvelans
{

// An invisible hover area that asks the game shell for the tooltip while the mouse moves over it.
class TooltipRect : public KW50::TWindow
{
public:
    TooltipRect();
    ~TooltipRect() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // "text" (translated) and "uppercase" (the game font).
    void Init(KW50::TWindowStyle& style) override;
    // Asks for the tooltip with this area as its hover rectangle; never takes the event.
    bool OnMouseMove(const KW50::TPoint& point) override;

    // The text, translated through the string table when asked.
    void SetTooltip(const KW50::str& text, bool translate, bool centreText);
    void SetPicture(const KW50::str& name) { m_pictureName = name; }
    void SetFrameless(bool on) { m_frameless = on; }
    void SetShowAtOnce(bool on) { m_showAtOnce = on; }
    // The window's own scaling stays reachable beside the picture's scale.
    using KW50::TWindow::SetScale;
    void SetScale(float scale) { m_scale = scale; }
    // Screen coordinates; an empty rectangle means none.
    void SetAnchorRect(const KW50::TRect& rect) { m_anchorRect = rect; }
    const KW50::str& GetText() const { return m_text; }
    bool UsesGameFont() const { return m_useGameFont; }

private:
    KW50::str m_pictureName;
    bool m_frameless = false;
    KW50::str m_text;
    bool m_useGameFont = true;
    bool m_centreText = false;
    bool m_showAtOnce = false;
    float m_scale = 1.0f;
    KW50::TRect m_anchorRect;
};

} // namespace Skarvelans
