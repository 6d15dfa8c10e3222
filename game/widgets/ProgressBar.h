#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <climits>
#include <cstdint>
#include <memory>

namespace KW50
{
class TLuaFunction;
class TText;
class TTexture;
} // namespace KW50

namespace Skarvelans
{

class TiledImage;

// An integer value between a minimum and a maximum shown as a filled bar over a bordered background,
// optionally with the minimum, the maximum and the value written under it (the value follows the end of
// the fill), optionally vertical (filling upwards), optionally a slider that a click sets. The fill above
// the split value takes a second colour.
class ProgressBar : public KW50::TWindow
{
public:
    // The value text keeps this far from the minimum and maximum texts.
    static constexpr int32_t kValueTextGap = 10;
    // The bounds and the value before anything sets them.
    static constexpr int32_t kUnset = INT_MAX;

    ProgressBar();
    ~ProgressBar() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Reads the description, builds the background and the texts and starts half way.
    void Init(KW50::TWindowStyle& style) override;
    // The fill, over the background.
    void DrawAfterChildren() override;
    // A slider takes the value under the press, then runs its command.
    bool OnMouseDown(const KW50::TPoint& point) override;

    // Each stores a changed bound and writes it; the value is left as it is, even outside the new range.
    void SetMinimum(int32_t minimum);
    void SetMaximum(int32_t maximum);
    // Stores the value clamped into the range and writes it under the end of the fill.
    void SetValue(int32_t value);
    // Builds a bar in code: the background and fill pictures, no texts, from 0 to 100 at 50.
    void Setup(int32_t barHeight, const KW50::str& barImage, const KW50::str& backgroundImage,
               int32_t backgroundBorder, const KW50::TColor& barColour);

    int32_t GetMinimum() const { return m_minimum; }
    int32_t GetMaximum() const { return m_maximum; }
    int32_t GetValue() const { return m_value; }
    // The fill above this value takes the second colour; screens set it directly.
    void SetSplitValue(int32_t value) { m_splitValue = value; }
    int32_t GetSplitValue() const { return m_splitValue; }
    KW50::TText* GetMinText() const { return m_minText; }
    KW50::TText* GetMaxText() const { return m_maxText; }
    KW50::TText* GetValueText() const { return m_valueText; }
    TiledImage* GetBackground() const { return m_background; }
    const std::shared_ptr<KW50::TTexture>& GetBarTexture() const { return m_barTexture; }

private:
    // The number as the texts write it.
    KW50::str NumberText(int32_t number) const;
    // How far the value u lies from the minimum towards the maximum; 0 for an empty range.
    float Fraction(int32_t u) const;
    void MakeBackground(const KW50::str& image, int32_t border);
    // Places the value text centred under the end of the fill, clear of the other two texts.
    void PlaceValueText();
    // Draws one part of the fill, from where it starts to the value, tinted; answers where it ends.
    int32_t DrawPart(int32_t start, int32_t u, const KW50::TColor& colour) const;

    int32_t m_barHeight = 0;
    int32_t m_minimum = kUnset;
    int32_t m_maximum = kUnset;
    int32_t m_value = kUnset;
    int32_t m_splitValue = kUnset;
    bool m_percent = false;
    KW50::TColor m_barColour{0.0f, 0.0f, 0.0f, 0.0f};
    KW50::TColor m_barColour2{0.0f, 0.0f, 0.0f, 0.0f};
    KW50::TText* m_minText = nullptr;
    KW50::TText* m_maxText = nullptr;
    KW50::TText* m_valueText = nullptr;
    bool m_vertical = false;
    std::shared_ptr<KW50::TTexture> m_barTexture;
    TiledImage* m_background = nullptr;
    bool m_slider = false;
    std::unique_ptr<KW50::TLuaFunction> m_command;
};

} // namespace Skarvelans
