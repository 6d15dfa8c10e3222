#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/controller/Singleton.h"

#include <map>

namespace Skarvelans
{

// What the battle knows of a vehicle type beyond the campaign record: the armour it wears and its engine.
struct tVehicleProps
{
    KW50::str type;
    // A vehicle armour of the armour table.
    KW50::str armour;
    // A sound cue; empty for a silent vehicle.
    KW50::str engineSound;
};

// The battle's vehicle types by name, read from the vehicle table once per battle. A missing or damaged
// table leaves it empty (with a log line): vehicles then fight without armour and drive silently.
class CVehicleProps : public Singleton<CVehicleProps>
{
public:
    static constexpr const char* kVehiclesFile = "assets/vehicles_gc.xml";

    explicit CVehicleProps(const KW50::str& file = kVehiclesFile);
    virtual ~CVehicleProps() = default;

    // The record of the type, or null.
    const tVehicleProps* Find(const KW50::str& type) const;

    std::map<KW50::str, tVehicleProps> types;
};

} // namespace Skarvelans
