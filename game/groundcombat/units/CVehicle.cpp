#include "game/groundcombat/units/CVehicle.h"

#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/weapons/CWeapon.h"

namespace Skarvelans
{

CVehicle::~CVehicle()
{
    for (CWeapon*& weapon : weapons)
    {
        delete weapon;
        weapon = nullptr;
    }
}

int32_t CVehicle::GetHandIndex(const IItem* item) const
{
    for (int32_t index = 0; index < kWeaponCount; ++index)
    {
        if (item && weapons[static_cast<size_t>(index)] == item)
            return index;
    }
    return kNoHand;
}

CWeapon* CVehicle::GetSelectedWeapon() const
{
    if (selectedWeapon < 0 || selectedWeapon >= kWeaponCount)
        return nullptr;
    return weapons[static_cast<size_t>(selectedWeapon)];
}

// --- Footprint and idle picture, which driving needs ---

KW50::TPoint CVehicle::AnchorTile(const KW50::TPoint& ofTile) const
{
    const int32_t e = (size - 1) / 2;
    return KW50::TPoint(ofTile.x + e, ofTile.y - e);
}

int32_t CVehicle::SpriteLift() const
{
    const CBattleMap* map = combatWindow ? combatWindow->battleMap.get() : nullptr;
    return map ? static_cast<int32_t>(map->tileHeight) * ((size - 1) / 2) : 0;
}

std::vector<KW50::TPoint> CVehicle::FootprintCells(const KW50::TPoint& onTile) const
{
    std::vector<KW50::TPoint> cells;
    const int32_t first = -((size - 1) / 2);
    for (int32_t dy = first; dy < first + size; ++dy)
    {
        for (int32_t dx = first; dx < first + size; ++dx)
            cells.emplace_back(onTile.x + dx, onTile.y + dy);
    }
    return cells;
}

void CVehicle::PlayIdleAnimation()
{
    static constexpr const char* kIdleNames[kFacingCount] = {"idle_D",  "idle_DK", "idle_K",  "idle_EK",
                                                            "idle_E",  "idle_ENY", "idle_NY", "idle_DNY"};
    if (sprite)
        sprite->PlayAnimation(kIdleNames[facing >= 0 && facing < kFacingCount ? facing : kFacingCount - 1]);
}

} // namespace Skarvelans
