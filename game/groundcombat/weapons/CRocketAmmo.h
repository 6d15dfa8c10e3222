#pragma once

#include "game/groundcombat/weapons/CClipItem.h"

namespace Skarvelans
{

// Rocket ammunition: a clip of its own kind, with the clip's record.
class CRocketAmmo : public CClipItem
{
public:
    explicit CRocketAmmo(const KW50::str& imagePath) : CClipItem(imagePath) { kind = kKindRocketAmmo; }
};

} // namespace Skarvelans
