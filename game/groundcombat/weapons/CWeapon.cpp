/*
 * Ties a battlefield weapon to its record in the weapons table and works out the damage of its
 * hits. The constructors and the load set the record; questions about the ammunition then go
 * through one checked lookup, which gives null when there is no record or no such index, and the
 * answer is then zero or empty. Damage is the ammunition's figure times a range factor and,
 * against a given target, a factor for side and race. It stays real until the end and is truncated
 * once. The description of a hit is built anew from the current state at each call.
 */
#include "game/groundcombat/weapons/CWeapon.h"

#include "engine/foundation/Log.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/CConfig.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/CHitExplHelper.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/tWeaponProps.h"
#include "game/shell/GameShell.h"

#include <cmath>

namespace Skarvelans
{

namespace
{

// What a weapon without a record describes: one ammunition of no damage.
const tWeaponProps& NoRecord()
{
    // Built at the first call and kept until the program ends, so a hit description may point to
    // it. The single ammunition makes index 0 valid.
    static const tWeaponProps record = []
    {
        tWeaponProps empty;
        empty.ammos.resize(1);
        return empty;
    }();
    return record;
}

// Null means either that the name is unknown or that no table is loaded; callers treat both alike.
const tWeaponProps* FindWeapon(const KW50::str& name)
{
    const CWeaponManager* weapons = CWeaponManager::GetInstance();
    return weapons ? weapons->GetProps(name) : nullptr;
}

// The cast cuts toward zero: 7.9 gives 7 and -7.9 gives -7, so negative (healing) amounts shrink
// as well.
int32_t Truncated(float value)
{
    return static_cast<int32_t>(value);
}

} // namespace

CWeapon::CWeapon(const KW50::str& weaponName)
{
    kind = kKindWeapon;
    const tWeaponProps* record = FindWeapon(weaponName);
    if (!record)
    {
        KW50::LogWrite(
            KW50::str::Format("Battle weapon: the weapons table has no weapon \"%s\".", weaponName.CStr()));
        // Kept so that GetName, and through it Save, still gives the name although there is no
        // record.
        m_unknownName = weaponName;
    }
    TakeRecord(record);
}

CWeapon::CWeapon(const tWeaponProps* record)
{
    kind = kKindWeapon;
    TakeRecord(record);
}

CWeapon::CWeapon(int32_t itemKind)
{
    kind = itemKind;
}

CWeapon::~CWeapon() = default;

// Without a record the kind stays as the constructor set it and the clip stays empty.
void CWeapon::TakeRecord(const tWeaponProps* record)
{
    props = record;
    if (!props)
        return;
    // Overrides the kind set by the constructor, which must therefore assign its own before this
    // call.
    if (props->bulletType == kBulletTypeExplosiveCharge)
        kind = kKindExplosive;
    ammoCount = props->clipSize;
    CreateOwnGroundSprite();
}

// Needs a record: props is read unchecked, and both callers make sure of it first.
void CWeapon::CreateOwnGroundSprite()
{
    // A built-in weapon never lies on the ground: its table names no picture for it there.
    if (!props->isIntegrated)
        CreateGroundSprite(props->groundImage);
}

// The result points into the record's own list, so it is good only while the record is.
const tAmmoProps* CWeapon::LoadedAmmo() const
{
    if (!props || ammoIndex < 0 || static_cast<size_t>(ammoIndex) >= props->ammos.size())
        return nullptr;
    return &props->ammos[static_cast<size_t>(ammoIndex)];
}

CHitExplHelper CWeapon::Hit() const
{
    // The placeholder also stands in when the record exists but the index does not fit its list;
    // range and the other figures then come from the placeholder and not from the record.
    if (!LoadedAmmo())
        return CHitExplHelper(&NoRecord(), 0, firedFromTile);
    return CHitExplHelper(props, ammoIndex, firedFromTile);
}

void CWeapon::MarkHudForRefresh()
{
    if (CCombatWindow* window = CCombatWindow::GetInstance())
        window->hudNeedsRefresh = 1;
}

bool CWeapon::PlaceOnGround(int32_t level, const KW50::TPoint& tile)
{
    if (props && props->isIntegrated)
        return false;
    return IItem::PlaceOnGround(level, tile);
}

void CWeapon::Save(SaveFile& file) const
{
    IItem::Save(file);
    // The name is the key by which the load finds the record again, so the record's own figures
    // are not saved.
    WriteFileString(GetName(), file);
    file.WriteInt32(ammoCount);
    file.WriteInt32(ammoIndex);
}

bool CWeapon::Load(SaveFile& file)
{
    int32_t level = 0;
    KW50::TPoint tile;
    if (!IItem::Load(file) || !ReadGroundPlace(file, level, tile))
        return false;
    KW50::str name;
    ReadFileString(file, name);
    if (!file.ReadInt32(ammoCount) || !file.ReadInt32(ammoIndex))
        return false;
    // Only the soldiers' table: a vehicle weapon is never saved as an item.
    props = FindWeapon(name);
    // Cleared when the record is found, so a name left from before cannot linger beside it.
    m_unknownName = props ? KW50::str() : name;
    if (!props)
        KW50::LogWrite(KW50::str::Format(
            "Battle weapon: the saved weapon \"%s\" is not in the weapons table; it keeps its name only.",
            name.CStr()));
    else
    {
        // A record with an empty ammunition list is left alone, since no index would fit it;
        // LoadedAmmo then keeps giving null.
        if (!LoadedAmmo() && !props->ammos.empty())
        {
            // The accessors read the loaded ammunition unchecked: a damaged index would read past the list.
            KW50::LogWrite(KW50::str::Format(
                "Battle weapon: the saved ammunition index %d of \"%s\" does not exist; the first is loaded.",
                ammoIndex, name.CStr()));
            ammoIndex = 0;
        }
        // TakeRecord is not used here because it would replace the saved round count with a full
        // clip.
        CreateOwnGroundSprite();
    }
    // Comes last because the refusal of built-in weapons depends on the record found above.
    PlaceOnGround(level, tile);
    return true;
}

// --- Clip and ammunition ---

void CWeapon::SetAmmoCount(int32_t count)
{
    if (count < 0)
        count = 0;
    // With a clip of 30, a count of 45 becomes 30 and -2 becomes 0. Without a record there is no
    // upper limit.
    if (props && count > props->clipSize)
        count = props->clipSize;
    ammoCount = count;
    MarkHudForRefresh();
}

bool CWeapon::UseRound(const ICombatObject* unit)
{
    // Tested before the count, so such a weapon fires even when its clip reads 0. A null unit
    // simply pays a round.
    if (unit && unit->side == ICombatObject::kSideAI && props && props->infiniteAlienAmmo)
        return true;
    if (ammoCount <= 0)
        return false;
    --ammoCount;
    MarkHudForRefresh();
    return true;
}

void CWeapon::SetAmmoIndex(int32_t index)
{
    if (props && index >= 0 && static_cast<size_t>(index) < props->ammos.size())
        ammoIndex = index;
}

void CWeapon::SelectAmmoByName(const KW50::str& ammoName)
{
    // Reset before the search, so an unknown name, or a weapon without a record, ends at index 0
    // instead of keeping the old choice.
    ammoIndex = 0;
    if (!props)
        return;
    for (size_t i = 0; i < props->ammos.size(); ++i)
    {
        if (props->ammos[i].name == ammoName)
        {
            ammoIndex = static_cast<int32_t>(i);
            return;
        }
    }
}

KW50::str CWeapon::GetName() const
{
    return props ? props->name : m_unknownName;
}

KW50::str CWeapon::GetAmmoName() const
{
    const tAmmoProps* ammo = LoadedAmmo();
    return ammo ? ammo->name : KW50::str();
}

int32_t CWeapon::GetPelletCount() const
{
    const tAmmoProps* ammo = LoadedAmmo();
    return ammo ? ammo->pelletCount : 0;
}

float CWeapon::GetImpactRadius() const
{
    const tAmmoProps* ammo = LoadedAmmo();
    return ammo ? ammo->impactRadius : 0.0f;
}

int32_t CWeapon::GetFireChance() const
{
    const tAmmoProps* ammo = LoadedAmmo();
    return ammo ? ammo->fireChance : 0;
}

int32_t CWeapon::GetSmokeChance() const
{
    const tAmmoProps* ammo = LoadedAmmo();
    return ammo ? ammo->smokeChance : 0;
}

KW50::str CWeapon::GetImpactSound() const
{
    const tAmmoProps* ammo = LoadedAmmo();
    return ammo ? ammo->impactSound : KW50::str();
}

KW50::str CWeapon::GetGasType() const
{
    const tAmmoProps* ammo = LoadedAmmo();
    return ammo ? ammo->gasType : KW50::str();
}

KW50::str CWeapon::GetSingleShotSound() const
{
    return props ? props->singleShotSound : KW50::str();
}

KW50::str CWeapon::GetBurstSound() const
{
    return props ? props->burstSound : KW50::str();
}

KW50::str CWeapon::GetGroundImage() const
{
    return props ? props->groundImage : KW50::str();
}

// --- Damage at a distance ---

float CWeapon::RangeFactor(const ICombatObject* shooter, const KW50::TPoint& targetTile) const
{
    // Without a shooter there is no distance to measure, so the damage stays whole.
    if (!props || props->disableDamageScaling || !shooter)
        return 1.0f;
    const auto dx = static_cast<float>(targetTile.x - shooter->tile.x);
    const auto dy = static_cast<float>(targetTile.y - shooter->tile.y);
    // Straight-line distance in tiles on the map plane; the difference in levels does not count.
    const float distance = std::sqrt(dx * dx + dy * dy);
    const auto range = static_cast<float>(props->range);
    // With range 10 and a target 12 by 16 tiles away, the distance is 20 and the factor 0.5.
    // Within range the factor is 1, so there is no bonus for being close.
    return distance > range ? range / distance : 1.0f;
}

// The two parts multiply: an alien weapon factor of 1.5 and a race bonus of 0.2 give 1.5 * 1.2 =
// 1.8. A null shooter or target leaves its part out.
float CWeapon::UnitFactor(const ICombatObject* shooter, const ICombatObject* target)
{
    float factor = 1.0f;
    if (shooter && !shooter->IsHuman())
    {
        const int32_t difficulty = GetGameShell().game.difficulty;
        // A difficulty outside the table leaves the factor at 1 rather than reading past the
        // array.
        if (difficulty >= 0 && difficulty < kDifficultyCount)
            factor = GetGameConfig().alienWeaponDamage[difficulty];
    }
    if (target && !target->isVehicle && !target->IsHuman())
        factor *= 1.0f + GetGameShell().game.GetDamageBonus(target->GetTypeName());
    return factor;
}

int32_t CWeapon::GetDamageAgainst(const ICombatObject* shooter, const KW50::TPoint& targetTile) const
{
    const tAmmoProps* ammo = LoadedAmmo();
    // The factors for side and race are left out here: damage 25 at range factor 0.5 gives 12.5,
    // cut to 12.
    return ammo ? Truncated(static_cast<float>(ammo->damage) * RangeFactor(shooter, targetTile)) : 0;
}

float CWeapon::GetDamageAgainstF(const ICombatObject* shooter, const KW50::TPoint& targetTile) const
{
    const tAmmoProps* ammo = LoadedAmmo();
    if (!ammo)
        return 0.0f;
    float damage = static_cast<float>(ammo->damage) * RangeFactor(shooter, targetTile);
    const CConfig* config = CConfig::GetInstance();
    // Without a configuration incendiary damage goes without its bonus.
    if (ammo->damageType == kDamageIncendiary && config)
        damage *= config->incendiaryDamageBonusMul;
    return damage;
}

tUnitDamageF CWeapon::ComputeDamagesF(const ICombatObject* shooter, const KW50::TPoint& targetTile,
                                      const ICombatObject* target) const
{
    tUnitDamageF out;
    const tAmmoProps* ammo = LoadedAmmo();
    if (!ammo)
        return out;
    // One factor for all five kinds, so their proportions stay the same at any distance.
    const float factor = RangeFactor(shooter, targetTile) * UnitFactor(shooter, target);
    out.damage = static_cast<float>(ammo->damage) * factor;
    out.stun = static_cast<float>(ammo->stunDamage) * factor;
    out.emp = static_cast<float>(ammo->empDamage) * factor;
    out.ap = static_cast<float>(ammo->apDamage) * factor;
    out.morale = static_cast<float>(ammo->moraleDamage) * factor;
    return out;
}

tUnitDamage CWeapon::ComputeDamages(const ICombatObject* shooter, const KW50::TPoint& targetTile,
                                    const ICombatObject* target) const
{
    // Truncating after both factors loses less: damage 15 at 0.5 and 1.5 gives 11.25, so 11, while
    // cutting after the first factor would give 7 * 1.5 = 10.5, so 10.
    const tUnitDamageF real = ComputeDamagesF(shooter, targetTile, target);
    return {Truncated(real.damage), Truncated(real.stun), Truncated(real.emp), Truncated(real.ap),
            Truncated(real.morale)};
}

int32_t CWeapon::GetExpectedDamage(const ICombatObject* target, const ICombatObject* shooter,
                                   const KW50::TPoint& targetTile) const
{
    // With no target the side factor is missing too, so an alien shooter's difficulty factor does
    // not show in this figure.
    if (!target)
        return GetDamageAgainst(shooter, targetTile);
    const tUnitDamage hit = ComputeDamages(shooter, targetTile, target);
    // The comparison first: the cast and the ability, a search through the target's ability text, cost far
    // more, and the AI asks for the damage of every shot it estimates.
    if (hit.stun <= hit.damage)
        return hit.damage;
    // A target that is not a character gives null and counts the plain damage. With damage 10 and
    // stun 40, a robotic character yields 40 and any other target 10.
    const auto* character = dynamic_cast<const ICharacter*>(target);
    return character && character->HasAbility(kRoboticAbility) ? hit.stun : hit.damage;
}

// --- The description of its hits ---

int32_t CWeapon::GetRange() const
{
    // The description is a temporary, so a change of ammunition or firing tile shows at the next
    // call.
    return Hit().GetRange();
}

void CWeapon::GetOrigin(KW50::TPoint& origin) const
{
    // Read straight from the field, so it needs neither record nor ammunition.
    origin = firedFromTile;
}

int32_t CWeapon::GetMitigation() const
{
    return Hit().GetMitigation();
}

int32_t CWeapon::GetDamageType() const
{
    return Hit().GetDamageType();
}

int32_t CWeapon::GetDamage() const
{
    return Hit().GetDamage();
}

int32_t CWeapon::GetStunDamage() const
{
    return Hit().GetStunDamage();
}

int32_t CWeapon::GetEmpDamage() const
{
    return Hit().GetEmpDamage();
}

int32_t CWeapon::GetApDamage() const
{
    return Hit().GetApDamage();
}

int32_t CWeapon::GetMoraleDamage() const
{
    return Hit().GetMoraleDamage();
}

KW50::str CWeapon::GetImpactSpectre() const
{
    return Hit().GetImpactSpectre();
}

bool CWeapon::IsOverdamage() const
{
    return Hit().IsOverdamage();
}

bool CWeapon::DontDetonateExplosives() const
{
    return Hit().DontDetonateExplosives();
}

bool CWeapon::IsDamageScalingDisabled() const
{
    return Hit().IsDamageScalingDisabled();
}

} // namespace Skarvelans
