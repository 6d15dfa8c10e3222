#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

// The backdrop of the campaign's endings: the picture named by the description's "image", as high as the
// window on wide screens and three quarters of the screen's height on 4:3 ones, centred at the top and
// drawn behind the ending's own texts and buttons. It keeps the keyboard to itself.
class GameOverScreen : public KW50::TWindow
{
public:
    GameOverScreen();
    ~GameOverScreen() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Becomes its modal window's focus child and takes the keyboard focus.
    void Init(KW50::TWindowStyle& style) override;
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Every key is taken, so that none reaches the screens beneath.
    bool OnKeyDown(int8_t key, int32_t modifiers) override;

    // The picture's size for a window of the height on a screen of the size, for a picture of the aspect
    // (width / height).
    static KW50::TPoint PictureSize(float pictureAspect, int32_t windowHeight, int32_t screenWidth,
                                    int32_t screenHeight);
};

} // namespace Skarvelans
