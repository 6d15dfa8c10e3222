#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/controller/Singleton.h"
#include "game/groundcombat/units/CArmour.h"
#include "game/groundcombat/units/CVehicleArmour.h"

#include <map>
#include <memory>

class TiXmlElement;

namespace Skarvelans
{

// The battle's armour catalogue: the character suits and vehicle platings of the armour table by name.
// Units never wear a definition itself but a copy of it. Made with a battle's tables (and by screens that
// show armour values); read-only afterwards.
class CArmourManager : public Singleton<CArmourManager>
{
public:
    static constexpr const char* kArmoursFile = "assets/armours_gc.xml";

    // Reads the table; a missing or damaged table leaves both catalogues empty (with a log line).
    explicit CArmourManager(const KW50::str& file = kArmoursFile);
    virtual ~CArmourManager() = default;

    // The definition of the name, or null.
    const CArmour* GetArmour(const KW50::str& name) const;
    const CVehicleArmour* GetVehicleArmour(const KW50::str& name) const;

    std::map<KW50::str, std::unique_ptr<CArmour>> armours;
    std::map<KW50::str, std::unique_ptr<CVehicleArmour>> vehicleArmours;

private:
    static std::unique_ptr<CArmour> ReadArmour(const TiXmlElement& element);
    static std::unique_ptr<CVehicleArmour> ReadVehicleArmour(const TiXmlElement& element);
};

} // namespace Skarvelans
