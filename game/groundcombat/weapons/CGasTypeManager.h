#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/controller/Singleton.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <cstdint>
#include <map>
#include <string>

namespace Skarvelans
{

// A kind of smoke or gas cloud on the battle map. The values below are those of a gas type whose
// "Props" element is missing; inside a present "Props" element every missing attribute reads 0.
struct tGasType
{
    static constexpr int32_t kDefaultDissipationChance = 50;

    KW50::str name;
    // The tile-object definition drawn for the cloud.
    KW50::str animName;
    int32_t damage = 0;
    int32_t stunDamage = 0;
    // Percent per turn.
    int32_t dissipationChance = kDefaultDissipationChance;
    int32_t accuracyReduction = 0;
    bool blockLOS = false;
    int32_t damageType = kDamageIncendiary;
};

// The gas types of a battle by exact name, made for each battle from "assets/gas_gc.xml". Fire and
// smoke keep pointers to the records, which live as long as the manager. Read on the battle loader
// thread, then only read.
class CGasTypeManager : public Singleton<CGasTypeManager>
{
public:
    // Reads the table at the virtual name: a "GasTypes" root with one "GasType" element per record, a
    // later record of the same name overwriting the earlier one. A missing file or another root leaves
    // the table empty.
    explicit CGasTypeManager(const KW50::str& path);
    virtual ~CGasTypeManager();

    // The record of exactly that name, or null.
    const tGasType* GetGasType(const KW50::str& name) const;

private:
    std::map<std::string, tGasType> m_types;
};

} // namespace Skarvelans
