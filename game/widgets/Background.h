#pragma once

#include "engine/foundation/TRect.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace KW50
{
class TButton;
class TText;
} // namespace KW50

namespace Skarvelans
{

class NonUniformScaledImage;
class TiledImage;

// What a screen implements to hear which answer of a background's speech bubble was pressed; the
// background finds it as the first child of the window "screenHost".
class BubbleListener
{
public:
    virtual ~BubbleListener() = default;
    virtual void OnBubbleClicked(const KW50::str& label) = 0;
};

// The full-screen backdrop of the screens that show a large picture, a figure standing on it and a speech
// bubble with text and up to two answer buttons. The picture is scaled to the screen's aspect ratio;
// rectangles given in picture pixels are turned into screen pixels, and screen scripts get the same
// conversion as the Lua functions "BGGetScaledX" and "BGGetScaledY", bound to the newest background (they
// do nothing once it is gone).
class Background : public KW50::TWindow
{
public:
    // What SetData shows.
    struct Content
    {
        KW50::str picture;
        KW50::str figure;
        KW50::str bubblePicture;
        KW50::str bubbleText;
        int32_t textSize = 0;
        KW50::str firstLabel;
        KW50::str secondLabel;
        int32_t buttonTextSize = 0;
        int32_t buttonRows = 1;
        // Left, top, right, bottom in picture pixels.
        KW50::TRect bubbleRect;
    };

    Background();
    ~Background() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Makes the picture, the figure, the bubble with its text and its divider.
    void Init(KW50::TWindowStyle& style) override;

    // Lays the window out for the content; the header rectangle (picture pixels) is converted in place to
    // screen pixels and published as the Lua globals "hww" and "hwh". False (logged, the background left
    // empty) when the picture has no size.
    bool SetData(KW50::TRect& header, const Content& content);

    // Lua "BGGetScaledX" and "BGGetScaledY": picture pixels to window pixels, rounded.
    int32_t GetScaledX(int32_t x) const;
    int32_t GetScaledY(int32_t y) const;

    NonUniformScaledImage* GetPicture() const { return picture; }
    NonUniformScaledImage* GetFigure() const { return figure; }
    TiledImage* GetBubble() const { return bubble; }
    KW50::TText* GetBubbleText() const { return bubbleText; }
    NonUniformScaledImage* GetDivider() const { return divider; }
    KW50::TButton* GetButton1() const { return button1; }
    KW50::TButton* GetButton2() const { return button2; }

private:
    // The bubble's answer button of the name, made by the bubble script from the globals; null (logged)
    // when the script made none.
    KW50::TButton* MakeBubbleButton(const char* name, const KW50::str& label, int32_t x, int32_t y,
                                    int32_t width, int32_t height, int32_t textSize);
    void RemoveBubbleButtons();
    // Picture pixels to window pixels without rounding.
    KW50::TRect ScaleRect(const KW50::TRect& rect, int32_t top) const;

    NonUniformScaledImage* picture = nullptr;
    NonUniformScaledImage* figure = nullptr;
    TiledImage* bubble = nullptr;
    KW50::TText* bubbleText = nullptr;
    NonUniformScaledImage* divider = nullptr;
    KW50::TButton* button1 = nullptr;
    KW50::TButton* button2 = nullptr;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    int32_t pictureHeight = 0;
    int32_t offsetY = 0;
    int32_t offsetX = 0;
    KW50::TLuaBindingScope m_luaBindings;
};

} // namespace Skarvelans
