/*
 * Keeps the battle window's camera and converts between window points, map points and tiles.
 * cameraX and cameraY are the map's offset inside the window: a window point is a map point plus
 * the camera, so scrolling right lowers cameraX. UpdateCamera and ScrollCamera change the offset,
 * pass it through ClampCamera and then tell fireSound if it really moved. Timed effects share this
 * state: the first one added stores a return point, and the camera goes there once the last one
 * has run out.
 */
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include "engine/foundation/TPlatform.h"
#include "engine/render/TAnimatedSprite.h"
#include "game/groundcombat/combatwindow/hud/CGameGUI.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/CGame.h"
#include "game/groundcombat/map/CBattleMap.h"

#include <algorithm>

namespace Skarvelans
{

// Tries the viewed level first and then the levels below it, so the topmost level with a tile
// under the point wins. With clamp the first level tried gives the answer, because the tile is
// forced onto the map. On false, tile and level keep the caller's values.
bool CCombatWindow::ScreenToTile(bool clamp, const KW50::TPoint& windowPoint, KW50::TPoint& tile,
                                 int32_t& level) const
{
    if (!battleMap)
        return false;
    const KW50::TVec2 mapPoint(static_cast<float>(windowPoint.x - cameraX),
                               static_cast<float>(windowPoint.y - cameraY));
    for (int32_t onLevel = viewedLevel; onLevel >= 0; --onLevel)
    {
        KW50::TPoint under = battleMap->ScreenToTile(onLevel, mapPoint);
        if (clamp)
        {
            under.x = std::clamp(under.x, 0, battleMap->width - 1);
            under.y = std::clamp(under.y, 0, battleMap->height - 1);
        }
        else if (under.x < 0 || under.y < 0 || under.x >= battleMap->width || under.y >= battleMap->height)
        {
            // The point can miss this level and still hit a lower one, since the projection
            // depends on the level.
            continue;
        }
        tile = under;
        level = onLevel;
        return true;
    }
    return false;
}

KW50::TDrawSpec CCombatWindow::GetCameraTransform() const
{
    constexpr float kOpaque = 1.0f;
    constexpr float kUnscaled = 1.0f;
    constexpr int32_t kNoFlags = 0;
    return KW50::TDrawSpec(KW50::TVec2(static_cast<float>(cameraX), static_cast<float>(cameraY)), kOpaque,
                           kUnscaled, kNoFlags);
}

namespace
{
// The whole pixels of a camera bound.
int32_t TruncateCameraBound(float value)
{
    // The cast cuts toward zero: -12.7 becomes -12 and 12.7 becomes 12.
    return static_cast<int32_t>(value);
}
} // namespace

// Holds the camera inside bounds taken from the map's diamond shape. For 50 by 50 tiles with half
// width 32 in a window 1280 wide, cameraX stays between 1280 + 32 - 100 * 32 = -1888 and 32.
void CCombatWindow::ClampCamera()
{
    if (!battleMap)
        return;
    const float hw = battleMap->halfTileWidth;
    const float hh = battleMap->halfTileHeight;
    const auto columns = static_cast<float>(battleMap->width);
    const auto rows = static_cast<float>(battleMap->height);
    const auto levels = static_cast<float>(battleMap->GetLevelCount());
    const auto width = static_cast<float>(GetWidth());
    // Without taking off the HUD's height, the lowest rows could not be scrolled out from under
    // it.
    const auto freeHeight = static_cast<float>(GetHeight() - GetHudCoveredHeight());
    // In this order: on a map narrower or lower than the view the later bound wins, so the map keeps to
    // the left and to the bottom of the free part of the window.
    cameraX = TruncateCameraBound(std::max(static_cast<float>(cameraX), width + hw - (columns + rows) * hw));
    // For 10 by 10 tiles of half width 32 in a 1280 window the bound above gives 672, and this one
    // brings it back to 32.
    cameraX = TruncateCameraBound(std::min(static_cast<float>(cameraX), hw));
    cameraY = TruncateCameraBound(
        std::min(static_cast<float>(cameraY), (levels - 1.0f) * battleMap->levelOffsetY + columns * hh));
    cameraY = TruncateCameraBound(std::max(static_cast<float>(cameraY), freeHeight - rows * hh));
}

// Puts a map point in the middle of the part of the window the HUD leaves free, as far as the
// bounds allow. In a window 1280 wide, map x 1000 gives cameraX 640 - 1000 = -360 before clamping.
void CCombatWindow::UpdateCamera(const KW50::TVec2& mapPoint)
{
    if (!cameraFollowsShots)
        return;
    const int32_t oldX = cameraX;
    const int32_t oldY = cameraY;
    cameraX = static_cast<int32_t>(static_cast<float>(GetWidth()) * 0.5f - mapPoint.x);
    cameraY = static_cast<int32_t>(static_cast<float>(GetHeight() - GetHudCoveredHeight()) * 0.5f - mapPoint.y);
    // Clamping comes before the comparison, so a move the bounds cancel does not count as one.
    ClampCamera();
    if (cameraX != oldX || cameraY != oldY)
        fireSound.Update(*this);
}

void CCombatWindow::CenterOnTile(const KW50::TPoint& tile, int32_t level)
{
    if (!battleMap || !cameraFollowsShots)
        return;
    UpdateCamera(battleMap->TileToScreen(level, tile.x, tile.y));
}

// Solves UpdateCamera's formula for the map point: what lies in the middle of the free area now.
KW50::TVec2 CCombatWindow::ScreenCentre() const
{
    return KW50::TVec2(static_cast<float>(GetWidth()) * 0.5f - static_cast<float>(cameraX),
                       static_cast<float>(GetHeight() - GetHudCoveredHeight()) * 0.5f -
                           static_cast<float>(cameraY));
}

KW50::TPoint CCombatWindow::MapToWindowPoint(const KW50::TVec2& mapPoint) const
{
    return KW50::TPoint(static_cast<int32_t>(mapPoint.x + static_cast<float>(cameraX)),
                        static_cast<int32_t>(mapPoint.y + static_cast<float>(cameraY)));
}

// Without a map the answer is the window position of map point (0, 0).
KW50::TPoint CCombatWindow::TileToWindowPoint(const KW50::TPoint& tile, int32_t level) const
{
    if (!battleMap)
        return KW50::TPoint(cameraX, cameraY);
    return MapToWindowPoint(battleMap->TileToScreen(level, tile.x, tile.y));
}

// Undoes the translation in spec to get the map area a view of this size shows. Half a tile is
// added on the right and at the bottom only: translation x -300, width 800 and half width 32 give
// 300 to 1132.
KW50::TRect CCombatWindow::GetVisibleMapRect(const KW50::TDrawSpec& spec, int32_t width, int32_t height) const
{
    const KW50::TVec3& translation = spec.transform.row[2];
    const int32_t left = -static_cast<int32_t>(translation.x);
    const int32_t top = -static_cast<int32_t>(translation.y);
    const int32_t halfWidth = battleMap ? static_cast<int32_t>(battleMap->halfTileWidth) : 0;
    const int32_t halfHeight = battleMap ? static_cast<int32_t>(battleMap->halfTileHeight) : 0;
    return KW50::TRect(left, top, left + halfWidth + width, top + halfHeight + height);
}

void CCombatWindow::ScrollCamera(float seconds)
{
    const KW50::TPlatform* platform = KW50::TPlatform::Get();
    if (!platform || !platform->IsForeground() || frozen || !edgeScrollEnabled)
        return;
    const CConfig* config = CConfig::GetInstance();
    const float speed = config ? config->scrollSpeed : CConfig::kDefaultScrollSpeed;
    // Adding 0.5 rounds to the nearest pixel: speed 400 over 0.016 s is 6.4 and moves 6 pixels,
    // while anything below half a pixel moves none.
    const auto step = static_cast<int32_t>(speed * seconds + 0.5f);
    const int32_t width = GetWidth();
    const int32_t height = GetHeight();
    // Without the module's record of the mouse only the keys scroll.
    const CGame* game = CGame::GetInstance();
    // The middle lies in neither scroll band as long as the window is at least two bands wide.
    const int32_t mouseX = game ? game->mouseX : width / 2;
    const int32_t mouseY = game ? game->mouseY : height / 2;
    const int32_t oldX = cameraX;
    const int32_t oldY = cameraY;
    // The lower band is measured on the whole window, over the HUD; opposite directions may both apply.
    if (mouseX > width - kEdgeScrollBand || scrollKeys[kScrollRight])
        cameraX -= step;
    if (mouseX < kEdgeScrollBand || scrollKeys[kScrollLeft])
        cameraX += step;
    if (mouseY < kEdgeScrollBand || scrollKeys[kScrollUp])
        cameraY += step;
    if (mouseY > height - kEdgeScrollBand || scrollKeys[kScrollDown])
        cameraY -= step;
    // Compared after clamping, so pushing against the map's edge, or holding two opposite keys,
    // leaves fireSound alone.
    ClampCamera();
    if (cameraX != oldX || cameraY != oldY)
        fireSound.Update(*this);
}

void CCombatWindow::AddTimedEffect(const KW50::TPoint& tile, int32_t level,
                                   const std::shared_ptr<KW50::TAnimatedSprite>& sprite)
{
    // With no map to project the tile, the stored return point is passed in and so keeps its
    // value.
    AddTimedEffectAt(battleMap ? battleMap->TileToScreen(level, tile.x, tile.y) : cameraReturnPoint, sprite);
}

void CCombatWindow::AddTimedEffectAt(const KW50::TVec2& mapPoint,
                                     const std::shared_ptr<KW50::TAnimatedSprite>& sprite)
{
    if (!cameraFollowsShots || !sprite)
        return;
    timedEffects.push_back(tTimedEffect{sprite, 0.0f});
    // Only an effect that starts a new list sets the return point; those that join while others
    // run leave it as it is.
    if (timedEffects.size() == 1)
        cameraReturnPoint = mapPoint;
}

// Finds the effect by the sprite's identity. Taking out the last one here does not move the
// camera, as UpdateTimedEffects returns early on an empty list.
void CCombatWindow::RemoveTimedEffect(const KW50::TAnimatedSprite* sprite)
{
    auto found = std::find_if(timedEffects.begin(), timedEffects.end(),
                              [sprite](const tTimedEffect& effect) { return effect.sprite.get() == sprite; });
    if (found != timedEffects.end())
        timedEffects.erase(found);
}

void CCombatWindow::UpdateTimedEffects(float seconds)
{
    if (frozen || !battleMap || timedEffects.empty())
        return;
    constexpr float kHoldSeconds = 1.0f;
    constexpr int32_t kWholeTree = -1;
    for (auto effect = timedEffects.begin(); effect != timedEffects.end();)
    {
        // The timer is set to the full hold time while Update returns true, so such an effect goes
        // at the first update that returns false. One whose Update has not returned true counts up
        // from 0: with steps of 0.25 s it goes at the fourth.
        if (effect->sprite->Update(kWholeTree))
        {
            effect->timer = kHoldSeconds;
            ++effect;
            continue;
        }
        effect->timer += seconds;
        if (effect->timer >= kHoldSeconds)
            effect = timedEffects.erase(effect);
        else
            ++effect;
    }
    // The list was not empty on entry, so this happens once, in the update that removes the last
    // effect.
    if (timedEffects.empty())
        UpdateCamera(cameraReturnPoint);
}

// Without a HUD the whole window counts as free.
int32_t CCombatWindow::GetHudCoveredHeight() const
{
    const CGameGUI* hud = CGameGUI::GetInstance();
    return hud ? hud->GetBackgroundHeight() : 0;
}

} // namespace Skarvelans
