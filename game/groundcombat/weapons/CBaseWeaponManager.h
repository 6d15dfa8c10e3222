#pragma once

#include "engine/foundation/str.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <map>
#include <memory>
#include <string>

namespace Skarvelans
{

// The weapon records of one weapons table by exact, case-sensitive name, one owned record per name.
// Records live as long as the manager: battlefield weapons keep plain pointers to them, so the manager
// outlives every object of the battle. Read on the battle loader thread, then only read.
class CBaseWeaponManager
{
public:
    // The table-wide factors only the soldiers' weapons table carries.
    struct TModifiers
    {
        float skarvelanAccuracyModifier = 1.0f;
        float coverModifier = 1.0f;
    };

    virtual ~CBaseWeaponManager();

    // The record of exactly that name, or null.
    const tWeaponProps* GetProps(const KW50::str& name) const;
    size_t GetCount() const { return m_props.size(); }

protected:
    CBaseWeaponManager() = default;
    CBaseWeaponManager(const CBaseWeaponManager&) = delete;
    CBaseWeaponManager& operator=(const CBaseWeaponManager&) = delete;

    // Reads the table at the virtual name: a "Weapons" root with one "Weapon" element per record, a later
    // record replacing an earlier one of the same name. A missing file or another root leaves the table
    // empty (the file layer logs why it could not read it). The "Modifiers" element is read only when
    // modifiers is given. Nothing is validated; a weapon whose range is below 1 gets one log line.
    void Read(const KW50::str& path, TModifiers* modifiers);

private:
    std::map<std::string, std::unique_ptr<tWeaponProps>> m_props;
};

} // namespace Skarvelans
