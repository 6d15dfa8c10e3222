/*
 * Shows the picture of a campaign ending and holds the keyboard while it is up. Init claims the
 * focus, and OnKeyDown then reports every key as handled. PostChildrenInit loads the picture
 * through GetModTexture, has PictureSize fit it to the window and the screen's shape, and adds it
 * as a child behind the existing ones.
 */
#include "game/geoscape/GameOverScreen.h"

#include "engine/render/TextureSize.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAsset.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"
#include "game/geoscape/GetModTexture.h"
#include "game/widgets/NonUniformScaledImage.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// From this screen aspect on the picture is as high as the window; at 4:3 it is three quarters of the
// screen's height, and between the two it grows linearly.
constexpr float kGameOverWideAspect = 1.6f;
constexpr float kGameOverNarrowAspect = 4.0f / 3.0f;
constexpr float kGameOverNarrowShare = 0.75f;

} // namespace

GameOverScreen::GameOverScreen() = default;

GameOverScreen::~GameOverScreen() = default;

TWindow* GameOverScreen::Create()
{
    return new GameOverScreen;
}

TWindow::TTypeTag GameOverScreen::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&GameOverScreen::Create);
}

const char* GameOverScreen::GetClassName() const
{
    return "GameOverScreen";
}

bool GameOverScreen::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool GameOverScreen::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void GameOverScreen::Init(TWindowStyle& style)
{
    TWindow::Init(style);
    // Only once the window hangs in its modal window can it be that window's focus.
    if (TModalWindow* modal = FindModalAncestor())
        modal->SetFocusChild(this);
    if (TWindowManager* manager = GetWindowManager())
        manager->SetFocus(this);
}

// On a 1024x768 screen with a window 768 high, s is 1 and the height is 576. At an aspect of 1.5,
// s is about 0.375, so a window 800 high on a screen 800 high gives about 725. Below 4:3, s passes
// 1 and the picture goes on shrinking.
TPoint GameOverScreen::PictureSize(float pictureAspect, int32_t windowHeight, int32_t screenWidth,
                                   int32_t screenHeight)
{
    const float screenAspect =
        screenHeight > 0 ? static_cast<float>(screenWidth) / screenHeight : kGameOverWideAspect;
    // A screen without height counts as wide, which avoids the division and gives the full window
    // height.
    int32_t height = windowHeight;
    if (screenAspect < kGameOverWideAspect)
    {
        const float s =
            1.0f - (screenAspect - kGameOverNarrowAspect) / (kGameOverWideAspect - kGameOverNarrowAspect);
        const float full = static_cast<float>(windowHeight);
        height = static_cast<int32_t>(std::floor(full + (kGameOverNarrowShare * screenHeight - full) * s));
    }
    return TPoint(static_cast<int32_t>(std::floor(height * pictureAspect)), height);
}

void GameOverScreen::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    const std::shared_ptr<TTexture> texture = GetModTexture(style.GetString("image", str()));
    const TPoint pictureSize = WaitForTextureSize(texture);
    // Without a usable height the aspect below would divide by zero, so the screen goes on without
    // a picture.
    if (pictureSize.y <= 0)
    {
        LogWrite("GameOverScreen: the picture of \"image\" could not be loaded.");
        return;
    }
    TWindowManager* manager = GetWindowManager();
    // Without a manager the window's own rectangle stands in for the screen.
    const TRect root = manager ? manager->GetRootRect() : GetRect();
    const float aspect = static_cast<float>(pictureSize.x) / static_cast<float>(pictureSize.y);
    const TPoint size = PictureSize(aspect, GetHeight(), root.right - root.left, root.bottom - root.top);
    auto* picture = new NonUniformScaledImage;
    picture->SetTexture(texture);
    picture->SetSize(size.x, size.y);
    // For a picture wider than the window this is negative, so both sides overhang equally: 1200
    // in 1000 starts at -100.
    picture->SetPosition((GetWidth() - size.x) / 2, 0);
    AddChild(picture, true);
    picture->MoveNextTo(nullptr);
}

bool GameOverScreen::OnKeyDown(int8_t, int32_t)
{
    return true;
}

} // namespace Skarvelans
