/*
 * Carries out an attack in two stages. Fire spends the rounds, creates the projectiles for the
 * weapon's bullet type and keeps them in lastShotProjectiles; ReleaseShot later sets those in
 * motion, plays the sound and empties the list. The flame of a flamethrower is the exception and
 * needs no release. The window's shotInProgress is raised by Fire and lowered again there if
 * nothing is left to fly.
 */
#include "game/groundcombat/weapons/CWeapon.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CBullet.h"
#include "game/groundcombat/weapons/CExplosive.h"
#include "game/groundcombat/weapons/CFlameThrower.h"
#include "game/groundcombat/weapons/CFlare.h"
#include "game/groundcombat/weapons/CGrenade.h"
#include "game/groundcombat/weapons/CMeleeBullet.h"
#include "game/groundcombat/weapons/MissionLog.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

constexpr const char* kRangeFiredEntry = "Range Fired";
constexpr int32_t kRangeFiredScale = 100;

// Both conditions are needed: the unit belongs to the AI side and the weapon has infiniteAlienAmmo
// set. Without a unit the answer is no.
bool NeverEmpties(const tWeaponProps& weapon, const ICombatObject* unit)
{
    return unit && unit->side == ICombatObject::kSideAI && weapon.infiniteAlienAmmo;
}

void PlayShotSound(const KW50::str& name)
{
    CConfig* config = CConfig::GetInstance();
    if (config && !name.IsEmpty())
        config->PlaySound(0, kSoundGeneral, name);
}

CBaseBullet* AsBullet(const std::shared_ptr<IGameObject>& object)
{
    // IsKindOf hands the object back through this pointer. An empty pointer or an object of
    // another kind gives null, which callers use to sort the mixed list.
    IGameObject* found = nullptr;
    return object && object->IsKindOf(IGameObject::kTypeBulletBase, &found) ? static_cast<CBaseBullet*>(found)
                                                                           : nullptr;
}

CThrowableAmmo* AsThrown(const std::shared_ptr<IGameObject>& object)
{
    return dynamic_cast<CThrowableAmmo*>(object.get());
}

// The thrown object of the weapon's bullet type toward the tile.
CThrowableAmmo* MakeThrown(CWeapon& weapon, ICombatObject* unit, int32_t level, const KW50::TPoint& targetTile)
{
    switch (weapon.props->bulletType)
    {
    case kBulletTypeGrenade:
        return new CGrenade(targetTile, unit, weapon, level);
    case kBulletTypeGasGrenade:
        return new CGasGrenade(targetTile, unit, weapon, level);
    case kBulletTypeExplosiveCharge:
        return new CExplosive(targetTile, unit, weapon, level);
    case kBulletTypeFlare:
        return new CFlare(targetTile, unit, weapon, level);
    default:
        // A bullet type that is not listed yields null, and Fire then adds nothing to the list.
        return nullptr;
    }
}

} // namespace

void CWeapon::Fire(ICombatObject* unit, int32_t level, const KW50::TPoint& targetTile, const KW50::TPoint& aimPoint,
                   int32_t setIndex, bool isBurst)
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!unit || !props || !LoadedAmmo() || !window)
        return;
    // With no rounds left a player's unit gets the empty sound and no shot, whatever the weapon's
    // settings. Units of other sides stop silently unless NeverEmpties holds for them.
    if (ammoCount <= 0)
    {
        if (unit->side == ICombatObject::kSidePlayer)
        {
            PlayShotSound(props->emptySound);
            return;
        }
        if (!NeverEmpties(*props, unit))
            return;
    }
    // Marked as finished before the list is cleared, because clearing gives up only this list's
    // share of the ownership and an unreleased projectile may still be held elsewhere.
    for (const std::shared_ptr<IGameObject>& leftover : lastShotProjectiles)
        leftover->finished = 1;
    lastShotProjectiles.clear();
    window->shotInProgress = 1;

    const IGameObject* flame = nullptr;
    const bool firearm = props->bulletType == kBulletTypeBullet || props->bulletType == kBulletTypeRocket;
    auto makeProjectile = [&](float delay)
    {
        CBaseBullet* projectile =
            props->bulletType == kBulletTypeRocket
                ? static_cast<CBaseBullet*>(
                      new CRocketBullet(*this, unit, level, targetTile, aimPoint, setIndex, isBurst, delay))
                : new CBullet(*this, unit, level, targetTile, aimPoint, setIndex, isBurst, delay);
        // shared_from_this needs an existing shared owner, so the constructor must have set one up
        // by now. The list then becomes a further owner.
        lastShotProjectiles.push_back(projectile->shared_from_this());
    };
    if (firearm)
    {
        // At least one projectile is made for each shot, even when the pellet count is 0.
        const int32_t pellets = std::max(1, GetPelletCount());
        if (isBurst)
        {
            // A burst is cut to the rounds left: 2 rounds with a shotCount of 3 fire twice.
            const int32_t shots = std::min(ammoCount, props->shotCount);
            const CConfig* config = CConfig::GetInstance();
            const float burstDelay = config ? config->burstDelay : 0.0f;
            float spacing = 0.0f;
            for (int32_t shot = 0; shot < shots; ++shot)
            {
                // The pellets of one shot share its delay. With a configured delay of 0.1 and a
                // weapon burstDelay of 1.5, three shots start at 0, 0.15 and 0.3.
                for (int32_t pellet = 0; pellet < pellets; ++pellet)
                    makeProjectile(burstDelay * spacing);
                // One round goes for each shot, not for each pellet: 3 shots of 8 pellets make 24
                // projectiles and cost 3 rounds.
                if (!NeverEmpties(*props, unit))
                    ammoCount = std::max(0, ammoCount - 1);
                MarkHudForRefresh();
                spacing += props->burstDelay;
            }
        }
        else if (UseRound(unit))
        {
            for (int32_t pellet = 0; pellet < pellets; ++pellet)
                makeProjectile(0.0f);
        }
        // Projectiles that were dropped at launch (no chance to hit) never arrive: the volley waits only
        // for the others, and the first of those leads.
        std::vector<CBaseBullet*> flying;
        for (const std::shared_ptr<IGameObject>& object : lastShotProjectiles)
        {
            if (CBaseBullet* bullet = AsBullet(object); bullet && !bullet->finished)
                flying.push_back(bullet);
        }
        // A volley is made for two or more projectiles. A single one has no volley but is still
        // marked as leader below.
        tVolley* volley =
            flying.size() >= 2 ? CreateVolley(static_cast<int32_t>(flying.size()), isBurst) : nullptr;
        for (size_t i = 0; i < flying.size(); ++i)
        {
            flying[i]->m_volley = volley;
            flying[i]->m_leader = i == 0 ? 1 : 0;
        }
    }
    else if (IsThrownBulletType(props->bulletType))
    {
        // The round is taken first; if UseRound refuses, nothing is thrown.
        if (UseRound(unit))
        {
            if (CThrowableAmmo* thrown = MakeThrown(*this, unit, level, targetTile))
                lastShotProjectiles.push_back(thrown->shared_from_this());
        }
    }
    else if (props->bulletType == kBulletTypeFlamethrower)
    {
        // The flame burns at once and spends its own round; it stays out of the list of the shot to release.
        flame = new CFlameThrower(targetTile, this, unit, level);
    }
    else if (props->bulletType == kBulletTypeMelee)
    {
        // No round is spent here, unlike in the firearm and throwing branches.
        auto* blow = new CMeleeBullet(targetTile, this, unit, level, setIndex);
        lastShotProjectiles.push_back(blow->shared_from_this());
    }
    // A shield makes nothing.

    // A shot of which nothing will fly would otherwise hold the shot flag (and with it walks, orders and
    // reactions) until some later arrival clears it.
    const bool anyLeft = (flame && !flame->finished) ||
                         std::any_of(lastShotProjectiles.begin(), lastShotProjectiles.end(),
                                     [](const std::shared_ptr<IGameObject>& object) { return !object->finished; });
    if (!anyLeft && CBaseBullet::GetInFlightCount() <= 0)
        window->shotInProgress = 0;

    const int32_t dx = unit->tile.x - targetTile.x;
    const int32_t dy = unit->tile.y - targetTile.y;
    // The logged value is the squared distance times 100, without a root and without the level:
    // from (2, 3) to (5, 7) it is 100 * (9 + 16) = 2500.
    MissionLog::AddTypedEntry(window->missionLog.get(), props->name, kRangeFiredEntry,
                              kRangeFiredScale * (dx * dx + dy * dy));
    firedFromTile = unit->tile;
    // Kept for ReleaseShot, which chooses the sound by it.
    lastShotBurst = isBurst;
}

// Sets the projectiles of the last Fire in motion, each kind in its own way, passing over those
// already finished.
void CWeapon::ReleaseShot()
{
    for (const std::shared_ptr<IGameObject>& object : lastShotProjectiles)
    {
        if (CThrowableAmmo* thrown = AsThrown(object); thrown && !thrown->finished)
        {
            thrown->StartFlight();
            continue;
        }
        if (auto* blow = dynamic_cast<CMeleeBullet*>(object.get()); blow && !blow->finished)
        {
            blow->Strike();
            continue;
        }
        CBaseBullet* bullet = AsBullet(object);
        // Only a bullet still in the aimed state is released, so one that is already waiting or
        // flying is not started twice.
        if (!bullet || bullet->finished || bullet->m_state != CBaseBullet::kStateAimed)
            continue;
        bullet->m_state = CBaseBullet::kStateWaiting;
        // A bullet with a positive delay stays in the waiting state, to be started later; the
        // others fly at once.
        if (bullet->m_delay <= 0.0f)
        {
            bullet->StartFlight();
            bullet->m_state = CBaseBullet::kStateFlying;
        }
    }
    // Emptying the list keeps the next Fire from marking these projectiles as finished while they
    // are still under way.
    lastShotProjectiles.clear();
    // One sound is played for the whole release, not one for each projectile.
    if (props)
        PlayShotSound(lastShotBurst ? props->burstSound : props->singleShotSound);
}

} // namespace Skarvelans
