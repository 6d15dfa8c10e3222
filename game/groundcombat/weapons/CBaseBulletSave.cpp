/*
 * Writes a projectile into a battle save and rebuilds it from there. Save and Load walk the same
 * fields in the same order, so a field added to one must be added at the same place in the other.
 * Pointers go out as indices or names: units and the shared volley through the combat window, the
 * weapon by its name. A volley's contents are written once, by the first of its projectiles among
 * the parent's children, and the others pick the volley up from that sibling on loading. Load
 * looks up the weapon and the shooter only after the whole record is read.
 */
#include "game/groundcombat/weapons/CBaseBullet.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/CBattleMap.h"
#include "game/groundcombat/map/CVisionGrid.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/CWeaponManager.h"
#include "game/groundcombat/weapons/Suppression.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

// level, sub-tile x and y, screen x and y, passed, nearest.
constexpr size_t kWaypointBytes = 25;
constexpr int32_t kMostWaypoints = 1 << 16;
// level, x and y of each impact of a volley.
constexpr size_t kImpactBytes = 12;
constexpr int32_t kMostImpacts = 1 << 16;
constexpr uint32_t kSavedSubTiles = CVisionGrid::kSubTilesPerTile;

// Logs and returns false in one call, so that Load can leave with its result at the first read
// that fails.
bool CutShort()
{
    KW50::LogWrite("Projectile: the saved record is cut short; the save is damaged.");
    return false;
}

} // namespace

// The key is the volley's position in the window's list, found by comparing addresses, or -1
// without a volley, without a window or when the list does not hold it. Loading only compares keys
// with each other and never indexes the list with them: two projectiles that both saved 2 belong
// together, wherever their volley ends up.
int32_t CBaseBullet::VolleyKey() const
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    if (!m_volley || !window)
        return -1;
    for (size_t i = 0; i < window->volleys.size(); ++i)
    {
        if (window->volleys[i].get() == m_volley)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// Walks the parent's children from the front until it meets this projectile or an earlier one with
// the same volley. With children A, B and C, where B and C share a volley, B gives true and C
// false. Two null volleys would also compare equal here, so SaveFlightState asks only after the
// key has shown that there is a volley.
bool CBaseBullet::FirstOfVolley() const
{
    if (!parent)
        return true;
    for (const std::shared_ptr<IGameObject>& sibling : parent->children)
    {
        if (sibling.get() == this)
            return true;
        IGameObject* found = nullptr;
        if (sibling->IsKindOf(kTypeBulletBase, &found) && static_cast<CBaseBullet*>(found)->m_volley == m_volley)
            return false;
    }
    return true;
}

void CBaseBullet::Save(SaveFile& file) const
{
    IGameObject::Save(file);
    CCombatWindow* window = CCombatWindow::GetInstance();
    file.WriteInt32(window ? window->GetPlayerUnitIndex(m_shooter) : -1);
    WriteFileString(m_weaponProps ? m_weaponProps->name : KW50::str(), file);
    file.WriteInt32(m_ammoIndex);
    file.WriteInt32(m_level);
    file.WriteInt32(m_targetTile.x);
    file.WriteInt32(m_targetTile.y);
    file.WriteInt32(m_targetSub.x);
    file.WriteInt32(m_targetSub.y);
    file.WriteFloat(m_pos.x);
    file.WriteFloat(m_pos.y);
    file.WriteByte(m_subCell[0]);
    file.WriteByte(m_subCell[1]);
    file.WriteInt32(m_deflected);
    file.WriteFloat(m_delay);
    file.WriteInt32(m_state);
    file.WriteByte(m_leader);
    // Nothing is left to fly after arrival, so the path is dropped: the count is written as 0 and
    // Load ends up with an empty list.
    const bool arrived = m_state == kStateArrived;
    file.WriteInt32(arrived ? 0 : static_cast<int32_t>(m_waypoints.size()));
    if (!arrived)
    {
        for (const tWaypoint& point : m_waypoints)
        {
            file.WriteInt32(point.level);
            file.WriteInt32(point.subX);
            file.WriteInt32(point.subY);
            file.WriteFloat(point.screen.x);
            file.WriteFloat(point.screen.y);
            file.WriteByte(point.passed);
            file.WriteFloat(point.nearest);
        }
    }
    if (file.WriteSectionTag(kFlightStateTag))
        SaveFlightState(file);
    SaveClassState(file);
}

void CBaseBullet::SaveFlightState(SaveFile& file) const
{
    CCombatWindow* window = CCombatWindow::GetInstance();
    file.WriteInt32(m_damage);
    file.WriteInt32(m_stun);
    file.WriteInt32(m_hyperDamage);
    file.WriteInt32(m_launchHeight);
    file.WriteByte(m_isBurst);
    file.WriteInt32(m_setIndex);
    file.WriteInt32(window ? window->GetPlayerUnitIndex(m_missedUnit) : -1);
    const int32_t key = VolleyKey();
    file.WriteInt32(key);
    // The other projectiles of the volley stop after the key. LoadFlightState has to come to the
    // same decision from the siblings it finds, or every later read would start at the wrong
    // place.
    if (key < 0 || !FirstOfVolley())
        return;
    file.WriteInt32(m_volley->pending);
    file.WriteByte(m_volley->isBurst ? 1 : 0);
    file.WriteInt32(static_cast<int32_t>(m_volley->impacts.size()));
    for (const tImpactPoint& impact : m_volley->impacts)
    {
        file.WriteInt32(impact.level);
        file.WriteInt32(impact.x);
        file.WriteInt32(impact.y);
    }
}

// A false result means a damaged record. A true result can still leave a projectile without a
// weapon and with finished set to 1, when its weapon or shooter cannot be found.
bool CBaseBullet::Load(SaveFile& file)
{
    int32_t shooterIndex = -1;
    KW50::str weaponName;
    int32_t state = 0;
    if (!file.ReadInt32(shooterIndex))
        return CutShort();
    // The result of this read is taken from IsGood in the condition below, before any number
    // behind the name is read.
    ReadFileString(file, weaponName);
    if (!file.IsGood() || !file.ReadInt32(m_ammoIndex) || !file.ReadInt32(m_level) || !file.ReadInt32(m_targetTile.x) ||
        !file.ReadInt32(m_targetTile.y) || !file.ReadInt32(m_targetSub.x) || !file.ReadInt32(m_targetSub.y) ||
        !file.ReadFloat(m_pos.x) || !file.ReadFloat(m_pos.y) || !file.ReadByte(m_subCell[0]) ||
        !file.ReadByte(m_subCell[1]) || !file.ReadInt32(m_deflected) || !file.ReadFloat(m_delay) ||
        !file.ReadInt32(state) || !file.ReadByte(m_leader))
        return CutShort();
    // The sub-cell picks the end point's edges from a table of kSubTiles x kSubTiles entries.
    if (m_subCell[0] >= kSavedSubTiles || m_subCell[1] >= kSavedSubTiles)
    {
        KW50::LogWrite(KW50::str::Format("Projectile: the saved sub-cell %u, %u lies outside its tile; the save is "
                                         "damaged.",
                                         static_cast<unsigned>(m_subCell[0]), static_cast<unsigned>(m_subCell[1])));
        return false;
    }
    int32_t count = 0;
    if (!file.ReadCount(count, kMostWaypoints, kWaypointBytes))
        return CutShort();
    m_waypoints.assign(static_cast<size_t>(count), tWaypoint());
    for (tWaypoint& point : m_waypoints)
    {
        if (!file.ReadInt32(point.level) || !file.ReadInt32(point.subX) || !file.ReadInt32(point.subY) ||
            !file.ReadFloat(point.screen.x) || !file.ReadFloat(point.screen.y) || !file.ReadByte(point.passed) ||
            !file.ReadFloat(point.nearest))
            return CutShort();
    }
    // Without the tag the flight fields stay as they were, but the class state is read in both
    // cases, as Save writes it in both.
    if ((file.ReadSectionTag(kFlightStateTag) && !LoadFlightState(file)) || !LoadClassState(file))
        return CutShort();

    CCombatWindow* window = CCombatWindow::GetInstance();
    m_weaponProps = FindAnyWeaponProps(weaponName);
    m_shooter = window ? window->GetUnitByIndex(shooterIndex) : nullptr;
    if (!m_weaponProps || m_weaponProps->ammos.empty() || !m_shooter)
    {
        // The record was read whole, so the rest of the save still reads: only this projectile is lost.
        KW50::LogWrite(KW50::str::Format("Projectile: the saved weapon \"%s\" or shooter %d is unknown to the "
                                         "battle; the projectile is dropped.",
                                         weaponName.CStr(), shooterIndex));
        m_weaponProps = nullptr;
        finished = 1;
        return true;
    }
    // Index 0 is sure to exist, because an empty ammunition list was turned away above. With two
    // kinds of ammunition, a saved index of 2 or -1 becomes 0.
    if (m_ammoIndex < 0 || m_ammoIndex >= static_cast<int32_t>(m_weaponProps->ammos.size()))
        m_ammoIndex = 0;
    // A number outside the known states lands on the nearer end of the range. One above
    // kStateArrived therefore loads as arrived, and gets neither an end point nor a flight below.
    m_state = std::clamp(state, kStateBuilt, kStateArrived);
    if (m_state != kStateArrived)
        ComputeEndPoint();
    if (m_state == kStateFlying)
    {
        // Counted in flight again, so that its arrival balances the count; it goes on from where it was.
        BeginFlight(m_pos);
    }
    return true;
}

// The first projectile to load with a given key is the one that reads the volley's contents, so
// siblings must be loaded in the order in which they were saved.
bool CBaseBullet::LoadFlightState(SaveFile& file)
{
    int32_t missedIndex = -1;
    int32_t key = -1;
    if (!file.ReadInt32(m_damage) || !file.ReadInt32(m_stun) || !file.ReadInt32(m_hyperDamage) ||
        !file.ReadInt32(m_launchHeight) || !file.ReadByte(m_isBurst) || !file.ReadInt32(m_setIndex) ||
        !file.ReadInt32(missedIndex) || !file.ReadInt32(key))
        return false;
    CCombatWindow* window = CCombatWindow::GetInstance();
    m_missedUnit = window && missedIndex >= 0 ? window->GetUnitByIndex(missedIndex) : nullptr;
    // Later siblings search for this key rather than for the volley pointer. A sibling whose
    // CreateVolley gave null is thus still found, and the contents are not read a second time.
    m_loadedVolleyKey = key;
    if (key < 0)
        return true;
    // A later projectile of the volley shares what the first one rebuilt.
    if (parent)
    {
        for (const std::shared_ptr<IGameObject>& sibling : parent->children)
        {
            IGameObject* found = nullptr;
            if (sibling.get() != this && sibling->IsKindOf(kTypeBulletBase, &found) &&
                static_cast<CBaseBullet*>(found)->m_loadedVolleyKey == key)
            {
                m_volley = static_cast<CBaseBullet*>(found)->m_volley;
                return true;
            }
        }
    }
    int32_t pending = 0;
    uint8_t isBurst = 0;
    int32_t impactCount = 0;
    if (!file.ReadInt32(pending) || !file.ReadByte(isBurst) || !file.ReadCount(impactCount, kMostImpacts, kImpactBytes))
        return false;
    std::vector<tImpactPoint> impacts(static_cast<size_t>(impactCount));
    for (tImpactPoint& impact : impacts)
    {
        if (!file.ReadInt32(impact.level) || !file.ReadInt32(impact.x) || !file.ReadInt32(impact.y))
            return false;
    }
    // Created only when all impacts are in, so a record that breaks off among them makes no
    // volley. If none can be created, the impacts are discarded but the file still stands at the
    // right place.
    m_volley = CreateVolley(pending, isBurst != 0);
    if (m_volley)
        m_volley->impacts = std::move(impacts);
    return true;
}

} // namespace Skarvelans
