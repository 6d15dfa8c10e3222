/*
 * Each grenade class picks its kind of explosion by passing Blast a local object, which lives only
 * for that call.
 */
#include "game/groundcombat/weapons/CGrenade.h"

#include "game/groundcombat/weapons/CExplosion.h"
#include "game/groundcombat/weapons/CGasSpreader.h"

namespace Skarvelans
{

void CGrenade::Explode(int32_t level, const KW50::TPoint& tile)
{
    CExplosion blast;
    Blast(blast, level, tile);
}

void CGasGrenade::Explode(int32_t level, const KW50::TPoint& tile)
{
    CGasSpreader blast;
    Blast(blast, level, tile);
}

} // namespace Skarvelans
