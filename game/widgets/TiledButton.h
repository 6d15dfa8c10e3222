#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"
#include "engine/ui/TButton.h"
#include "game/shell/ReadFontStyle.h"

#include <cstdint>

namespace Skarvelans
{

class TiledImage;

// A button whose states are bordered pictures (TiledImage) with a label each: translated unless it starts
// with "#", outlined and underlined per state as its description asks, coloured per state. A button that
// is not shown as enabled draws at half strength.
class TiledButton : public KW50::TButton
{
public:
    TiledButton();
    ~TiledButton() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // The button description: sounds, mask, type, flags, the state pictures of "graphics" with their
    // borders and labels, the command.
    void Init(KW50::TWindowStyle& style) override;
    // Halves the alpha of every state picture and label when the button stops being shown as enabled
    // (with "grayondisabled"), and doubles it back when it is again.
    void Draw() override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;

    // Every state's label shows the text; a button described without a label gets one in its font.
    void SetLabelText(const KW50::str& text);
    // The button and everything in it take the size.
    void Resize(int32_t width, int32_t height);
    // The state picture; null when the state has none.
    TiledImage* GetStateImage(int32_t state) const;
    bool IsSyntheticRelease() const { return m_syntheticRelease; }

private:
    void AddLabel(TiledImage& image, const KW50::str& text, int32_t state);

    bool m_syntheticRelease = false;
    bool m_lastShown = true;
    bool m_underlineSelect = false;
    bool m_grayOnDisabled = true;
    int32_t m_outline = 0;
    // How the labels are made, kept for a label given later to a button described without one.
    FontStyle m_labelFont;
    KW50::TColor m_labelColours[kLayerCount];
    int32_t m_labelPadding = 0;
    int32_t m_labelFlags = 0;
};

// The window when it is a TiledButton, else null, also for null.
TiledButton* CastToTiledButton(KW50::TWindow* window);

} // namespace Skarvelans
