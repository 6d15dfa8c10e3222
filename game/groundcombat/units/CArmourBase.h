#pragma once

#include "engine/foundation/str.h"

#include <array>
#include <cstdint>

namespace Skarvelans
{

class SaveFile;

// Resistances against the four damage types: kinetic, energy, chemical, incendiary.
using tResistance = std::array<int32_t, 4>;
inline constexpr int32_t kDamageTypeCount = 4;

// What every armour gives its wearer, a character's suit or a vehicle's plating: the sight it allows and
// whether it hovers. A unit wears its own copy of a catalogue definition.
class CArmourBase
{
public:
    static constexpr const char* kNightRangeBonusTag = "CArmourBase.NightRangeBonusImplemented";

    CArmourBase() = default;
    explicit CArmourBase(const KW50::str& armourName) : name(armourName) {}
    virtual ~CArmourBase() = default;

    virtual void Save(SaveFile& file) const;
    // Reads the record; false, with a log line and the armour as it was, when it is cut short.
    virtual bool Load(SaveFile& file);

    KW50::str name;
    // Sight range in tiles, the range added at night and the view cone in degrees.
    int32_t range = 0;
    int32_t nightRangeBonus = 0;
    int32_t coneAngle = 0;
    // The wearer hovers.
    uint8_t hovering = 0;
    // The definition gave its sight values; without them the field of view takes the configuration's
    // defaults. Not saved: a loaded armour takes it from the catalogue's definition of its name.
    bool hasVisualParams = true;

protected:
    // Finds the catalogue's definition of a name; null when there is none.
    using tDefinitionLookup = const CArmourBase* (*)(const KW50::str& name);

    void WriteBase(SaveFile& file) const;
    bool ReadBase(SaveFile& file);
    // Every field of the record, the class's own after the base's.
    virtual bool ReadFields(SaveFile& file) { return ReadBase(file); }

    // Reads the record into a copy and puts it in place only when all of it was there; the sight-defaults
    // flag comes from the catalogue's definition of the name (set when there is none).
    template <class Armour>
    static bool LoadWhole(Armour& armour, SaveFile& file, tDefinitionLookup definitionOf)
    {
        Armour staged(armour);
        if (!static_cast<CArmourBase&>(staged).ReadFields(file))
            return RefuseCutRecord();
        const CArmourBase* definition = definitionOf(staged.name);
        staged.hasVisualParams = !definition || definition->hasVisualParams;
        armour = staged;
        return true;
    }

private:
    // Logs the cut record; false.
    static bool RefuseCutRecord();
};

// Lowers kinetic and energy resistance of the block after a kinetic or energy hit of that damage.
void DegradeResistance(tResistance& block, int32_t amount, int32_t damageType);
// A resistance of the block; 0 for a damage type outside 0..3.
int32_t ResistanceOf(const tResistance& block, int32_t damageType);
// The block in a record.
void WriteResistance(SaveFile& file, const tResistance& block);
bool ReadResistance(SaveFile& file, tResistance& block);

} // namespace Skarvelans
