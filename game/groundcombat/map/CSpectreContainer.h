#pragma once

#include "game/groundcombat/controller/Singleton.h"
#include "game/groundcombat/map/CContainer.h"
#include "game/groundcombat/map/CSpectre.h"

class TiXmlElement;

namespace Skarvelans
{

// The battle's cache of tile-object definitions by requested name. A name N is read from
// "assets/" + N + "_spectre.xml", else "assets/tiles/" + N + "_spectre.xml", else made from a bare image
// of that name. Made with the battle and destroyed with it, with every definition it read.
class CSpectreContainer : public CContainer<CSpectre>, public Singleton<CSpectreContainer>
{
public:
    static constexpr const char* kDefinitionSuffix = "_spectre.xml";

protected:
    std::unique_ptr<CSpectre> Load(const KW50::str& name) override;

private:
    static std::unique_ptr<CSpectre> ReadDefinition(const TiXmlElement& root, const KW50::str& name);
    static tSpectreState ReadState(const TiXmlElement& element, float coverModifier);
    static std::unique_ptr<CSpectre> MakeFromImage(const KW50::str& name);
};

} // namespace Skarvelans
