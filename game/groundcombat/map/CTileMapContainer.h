#pragma once

#include "game/groundcombat/controller/Singleton.h"
#include "game/groundcombat/map/CContainer.h"
#include "game/groundcombat/map/CTileMap.h"

namespace Skarvelans
{

// The battle's cache of tile maps by requested name. A map without any level is not kept. Made with the
// battle and destroyed with it, with every map it read.
class CTileMapContainer : public CContainer<CTileMap>, public Singleton<CTileMapContainer>
{
protected:
    std::unique_ptr<CTileMap> Load(const KW50::str& name) override;
};

} // namespace Skarvelans
