/*
 * Carries a thrown charge from its landing to the ground. TickFuse counts a short fuse down, then
 * either sends the charge to ExplodeNow, when LandsInFire finds a fire on the tile, or has
 * DropArmed lay an armed weapon item there. Both ways end in Finish, which takes the thrown sprite
 * off the map and clears the window's shot flag. The timer travels from the thrown weapon through
 * this object, and through its save record, to the item on the ground.
 */
#include "game/groundcombat/weapons/CExplosive.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/weapons/CFireSmoke.h"
#include "game/groundcombat/weapons/CGasSpreader.h"
#include "game/groundcombat/weapons/CWeapon.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

namespace Skarvelans
{

namespace
{

// Seconds between a charge's landing and its lying down.
constexpr float kChargeFuse = 0.1f;

} // namespace

// The timer is copied at the throw because DropArmed builds a new CWeapon from the shared
// properties alone.
CExplosive::CExplosive(const KW50::TPoint& targetTile, ICombatObject* thrower, CWeapon& weapon, int32_t level)
    : CThrowableAmmo(targetTile, thrower, weapon, level), m_timer(weapon.GetTimer())
{
    m_fuse = kChargeFuse;
}

CExplosive::CExplosive(CCombatWindow* window) : CThrowableAmmo(window) {}

bool CExplosive::LandsInFire() const
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    std::vector<IGameObject*>* objects = nullptr;
    if (!window || !window->battleMap || !window->battleMap->GetCellObjects(m_targetTile, m_level, objects) ||
        !objects)
        return false;
    for (IGameObject* object : *objects)
    {
        // Fire and smoke share one type id, so the kind has to be checked too: a charge landing in
        // smoke just lies down.
        IGameObject* fire = nullptr;
        if (object->IsKindOf(kTypeFireSmoke, &fire) && static_cast<CFireSmoke*>(fire)->kind == CFireSmoke::kKindFire)
            return true;
    }
    return false;
}

void CExplosive::TickFuse(float dt)
{
    m_fuse -= dt;
    if (m_fuse > 0.0f)
        return;
    if (LandsInFire())
        ExplodeNow();
    else
        Explode(m_level, m_targetTile);
}

// The arguments are ignored; DropArmed reads m_level and m_targetTile, the same values TickFuse
// passes.
void CExplosive::Explode(int32_t, const KW50::TPoint&)
{
    DropArmed();
    Finish();
}

void CExplosive::Finish()
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (m_sprite && window && window->battleMap)
        window->battleMap->RemoveSpriteFromCells(false, m_sprite);
    m_state = kStateGoneOff;
    finished = 1;
    if (window)
        window->shotInProgress = 0;
}

void CExplosive::DropArmed()
{
    if (m_dropped)
        return;
    // Set before the placing is tried, so a charge that cannot lie on its tile is lost once and
    // not tried again.
    m_dropped = 1;
    CCombatWindow* window = CCombatWindow::GetInstance();
    CBattleMap* map = window ? window->battleMap.get() : nullptr;
    if (m_sprite && map)
        map->RemoveSpriteFromCells(false, m_sprite);
    if (!map || !m_weaponProps)
        return;
    auto charge = std::make_unique<CWeapon>(m_weaponProps);
    charge->kind = IItem::kKindExplosive;
    charge->CreateGroundSprite(m_weaponProps->groundImage);
    // The map's cell owns an item on the ground.
    if (!charge->PlaceOnGround(m_level, m_targetTile))
    {
        KW50::LogWrite(KW50::str::Format("Thrown charge: the %s cannot lie at (%d, %d) on level %d; it is lost.",
                                         m_weaponProps->name.CStr(), m_targetTile.x, m_targetTile.y, m_level));
        return;
    }
    // Released only after the placing succeeded; on the failure path above the unique_ptr deletes
    // the charge.
    CWeapon* placed = charge.release();
    placed->SetTimer(m_timer);
    placed->armedBy = m_thrower;
    // A charge with timer 0 or -1 lies on the ground without being listed.
    if (placed->kind == IItem::kKindExplosive && placed->GetTimer() > 0)
        window->AddArmedExplosive(placed);
}

void CExplosive::ExplodeNow()
{
    CGasSpreader blast;
    Blast(blast, m_level, m_targetTile);
    Finish();
}

void CExplosive::SaveClassState(SaveFile& file) const
{
    // An unarmed -1 is written as 4294967295 and the cast in LoadClassState turns it back into -1.
    file.WriteUInt32(static_cast<uint32_t>(m_timer));
}

bool CExplosive::LoadClassState(SaveFile& file)
{
    uint32_t timer = 0;
    if (!file.ReadUInt32(timer))
        return false;
    m_timer = static_cast<int32_t>(timer);
    m_dropped = 0;
    return true;
}

} // namespace Skarvelans
