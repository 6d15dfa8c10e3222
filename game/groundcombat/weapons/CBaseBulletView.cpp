/*
 * Shows a projectile's flight on screen and moves the camera along with it. CreateSprites places
 * the picture and its shadow at the start, turned toward the end point; MoveSprites then carries
 * both to the current position and blends the picture's height from launch to impact.
 * AimCameraAtShot chooses between a fixed view and a following one, and FollowShotWithCamera moves
 * the camera in steps for the latter. The camera's memory is one record shared by all projectiles,
 * so a newly aimed shot takes over from the one before.
 */
#include "game/groundcombat/weapons/CBaseBullet.h"

#include "engine/foundation/Log.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CExplosionBase.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

// The sprites of a flight: their kinds, their layers above the map's base layers, and the shadow's look.
constexpr int32_t kProjectileSpriteKind = 1;
constexpr int32_t kShadowSpriteKind = 5;
constexpr int32_t kProjectileLayerAboveBase = 3;
constexpr int32_t kShadowLayerAboveBase = 2;
constexpr const char* kShadowDefinition = "projectiles/shadow";
constexpr const char* kShadowAnimation = "shadow_NY";
constexpr const char* kProjectileAnimation = "main";
constexpr float kShadowScale = 0.33f;
// The muzzle in pixels above the shooter's ground point: a vehicle's and a standing unit's, a kneeling one's.
constexpr int32_t kStandingMuzzleHeight = -50;
constexpr int32_t kKneelingMuzzleHeight = -30;

// The camera's memory of the last shot: in short-shot mode it stays on the shot's middle; otherwise the
// flight moves it between the shooter's and the end's screen points.
struct tShotCamera
{
    bool shortShot = false;
    KW50::TVec2 from;
    KW50::TVec2 to;
};
tShotCamera g_shotCamera;

float PointDistance(const KW50::TVec2& a, const KW50::TVec2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

KW50::TVec2 Midpoint(const KW50::TVec2& a, const KW50::TVec2& b)
{
    return KW50::TVec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

// Restarts an animation that has run out; a projectile's sprites play theirs for the whole flight.
void KeepPlaying(CTileSprite& sprite, const char* animation)
{
    if (!sprite.Update(0))
        sprite.PlayAnimation(KW50::str(animation));
}

} // namespace

// Also ends short-shot mode, which otherwise lasts until a longer shot is aimed.
void CBaseBullet::ResetShotCamera()
{
    g_shotCamera = tShotCamera();
}

bool CBaseBullet::IsShortShotCamera()
{
    return g_shotCamera.shortShot;
}

// m_endScreen must be set before the call, since the heading is taken from it. An early return
// makes no sprite, and MoveSprites does nothing while m_sprite is null.
void CBaseBullet::CreateSprites(const KW50::TVec2& start)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    CSpectreContainer* definitions = CSpectreContainer::GetInstance();
    if (!map || !m_shooter || !m_weaponProps || !definitions)
        return;
    const tAmmoProps& ammo = Ammo();
    // Ammunition without a projectile picture flies unseen.
    if (ammo.projectileSpectre.IsEmpty())
        return;
    CSpectre* definition = definitions->Get(ammo.projectileSpectre);
    if (!definition)
    {
        KW50::LogWrite(
            KW50::str::Format("Projectile: the definition \"%s\" of %s is missing; the flight is not shown.",
                              ammo.projectileSpectre.CStr(), ammo.name.CStr()));
        return;
    }
    m_sprite = CreateTileSprite(map, nullptr, definition, kProjectileSpriteKind,
                                map->maxBaseLayer + kProjectileLayerAboveBase, m_shooter->level,
                                m_shooter->tile, false);
    // The qualified name calls the TSprite version directly, whatever CTileSprite itself declares
    // under that name.
    m_sprite->KW50::TSprite::SetVisible(true);
    m_sprite->PlayAnimation(KW50::str(kProjectileAnimation));
    // The vehicle test comes first, so a vehicle is not asked whether it kneels. Heights are
    // negative because they point up the screen: a kneeling unit launches at -30, everything else
    // at -50.
    m_launchHeight =
        !m_shooter->isVehicle && m_shooter->IsKneeling() ? kKneelingMuzzleHeight : kStandingMuzzleHeight;

    if (CSpectre* shadowDefinition = definitions->Get(KW50::str(kShadowDefinition)))
    {
        m_shadow = CreateTileSprite(map, nullptr, shadowDefinition, kShadowSpriteKind,
                                    map->maxBaseLayer + kShadowLayerAboveBase, m_shooter->level,
                                    m_shooter->tile, false);
        m_shadow->KW50::TSprite::SetVisible(false);
        m_shadow->PlayAnimation(KW50::str(kShadowAnimation));
        m_shadow->spec.transform.Scale(kShadowScale);
    }
    // The picture stays hidden until MoveSprites finds it far enough from the shooter.
    if (ammo.showAfterDistance > 0.0f)
        m_sprite->KW50::TSprite::SetVisible(false);

    // The heading is in radians and serves both sprites: an end that lies 100 further along x and
    // y gives about 0.785.
    const float angle = std::atan2(m_endScreen.y - start.y, m_endScreen.x - start.x);
    for (CTileSprite* sprite : {m_sprite.get(), m_shadow.get()})
    {
        if (!sprite)
            continue;
        sprite->spec.transform.Rotate(angle);
        sprite->SetScreenPosition(start);
    }
}

void CBaseBullet::MoveSprites(float progress)
{
    if (!m_sprite)
        return;
    if (m_shadow)
    {
        m_shadow->SetScreenPosition(m_pos);
        KeepPlaying(*m_shadow, kShadowAnimation);
    }
    // The offset runs in a straight line from the launch height at progress 0 to the impact height
    // at 1. From -50 to -10 the rise is -40, so halfway it is -50 + 20 = -30. The shadow gets no
    // offset and stays on the flight's ground position.
    const auto rise = static_cast<float>(m_launchHeight - m_impactHeight);
    m_sprite->drawOffset =
        KW50::TPoint(0, static_cast<int32_t>(static_cast<float>(m_launchHeight) - rise * progress));
    m_sprite->SetScreenPosition(m_pos);
    KeepPlaying(*m_sprite, kProjectileAnimation);
    // The distance must be exceeded, not just reached: with a value of 100 the picture is still
    // hidden at exactly 100 from the shooter's screen point.
    if (!m_sprite->IsVisible() && PointDistance(ShooterScreen(), m_pos) > Ammo().showAfterDistance)
    {
        m_sprite->KW50::TSprite::SetVisible(true);
        if (m_shadow)
            m_shadow->KW50::TSprite::SetVisible(true);
    }
}

void CBaseBullet::AimCameraAtShot(const KW50::TPoint& fromTile, const KW50::TPoint& toTile,
                                  const KW50::TVec2& from, const KW50::TVec2& to)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    const CConfig* config = CConfig::GetInstance();
    if (!window || !window->cameraFollowsShots)
        return;
    const float distance = TileDistance(fromTile, toTile);
    // A distance equal to the limit still counts as short, and without a configuration every shot
    // does. Only the flag is set, because the old end points are not read while it stands.
    if (!config || distance <= static_cast<float>(config->cameraUseCentrePointOnDist))
    {
        window->UpdateCamera(Midpoint(from, to));
        g_shotCamera.shortShot = true;
        return;
    }
    window->UpdateCamera(from);
    g_shotCamera = {false, from, to};
}

void CBaseBullet::FollowShotWithCamera(const KW50::TVec2& point)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!window || !window->cameraFollowsShots || g_shotCamera.shortShot)
        return;
    const KW50::TVec2& from = g_shotCamera.from;
    const KW50::TVec2& to = g_shotCamera.to;
    const float view = static_cast<float>(std::max(window->GetWidth(), window->GetHeight()));
    const float length = PointDistance(to, from);
    // A shot shorter than the window's larger side needs a single change of view. With a length of
    // 800 and a side of 1600, the camera goes to the end once the projectile is more than 400 from
    // the start.
    if (view > length)
    {
        if (PointDistance(point, from) > length / 2.0f)
            window->UpdateCamera(to);
        return;
    }
    const float left = PointDistance(to, point);
    // With a length of 2000, the camera shows the middle while 1000 up to just under 1500 are
    // left, and the end below 500. In the remaining stretches nothing is called, so the view holds
    // where it was last put.
    if (left < length / 4.0f)
        window->UpdateCamera(to);
    else if (left >= length / 2.0f && left < length * 3.0f / 4.0f)
        window->UpdateCamera(Midpoint(from, to));
}

} // namespace Skarvelans
