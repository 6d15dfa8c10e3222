/*
 * Writes a thrown object into a save and rebuilds it from one. After the base part, saving and
 * loading walk the same sequence of fields, so a field added or moved on one side must be added or
 * moved on the other. The sprite, the visibility, the tile scale and the end of an unfinished
 * flight are not stored; they are remade after reading, according to the saved state. A record cut
 * short fails the load, while a whole record with an unknown weapon or thrower is settled here and
 * loading goes on.
 */
#include "game/groundcombat/weapons/CThrowableAmmo.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"
#include "game/groundcombat/controller/SaveStrings.h"
#include "game/groundcombat/map/CTileSprite.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/groundcombat/weapons/CVehicleWeaponManager.h"
#include "game/groundcombat/weapons/tWeaponProps.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

// Returns false so that a failed read can log and leave the load in one statement.
bool ThrownRecordCutShort()
{
    KW50::LogWrite("Thrown object: the saved record is cut short; the save is damaged.");
    return false;
}

void WriteVec2(SaveFile& file, const KW50::TVec2& v)
{
    file.WriteFloat(v.x);
    file.WriteFloat(v.y);
}

bool ReadVec2(SaveFile& file, KW50::TVec2& v)
{
    return file.ReadFloat(v.x) && file.ReadFloat(v.y);
}

} // namespace

void CThrowableAmmo::Save(SaveFile& file) const
{
    IGameObject::Save(file);
    CCombatWindow* window = CCombatWindow::GetInstance();
    // Without a window -1 is written; the load looks up no negative index and leaves the thrower
    // null.
    file.WriteInt32(window ? window->GetPlayerUnitIndex(m_thrower) : -1);
    WriteFileString(m_weaponProps ? m_weaponProps->name : KW50::str(), file);
    file.WriteInt32(m_ammoIndex);
    WriteVec2(file, m_start);
    file.WriteInt32(m_level);
    file.WriteInt32(m_targetTile.x);
    file.WriteInt32(m_targetTile.y);
    WriteVec2(file, m_current);
    file.WriteByte(m_started);
    file.WriteFloat(m_totalDistance);
    file.WriteFloat(m_reserved);
    file.WriteFloat(m_fuse);
    file.WriteInt32(m_state);
    // The subclass's part comes last, and its reader must take exactly what was written here, or
    // the next record in the save starts at the wrong place.
    SaveClassState(file);
}

bool CThrowableAmmo::Load(SaveFile& file)
{
    int32_t throwerIndex = -1;
    KW50::str weaponName;
    if (!file.ReadInt32(throwerIndex))
        return ThrownRecordCutShort();
    ReadFileString(file, weaponName);
    // The name's read gives no result that is tested, hence the stream check before the rest. The
    // chain stops at the first failure and keeps the order of Save.
    if (!file.IsGood() || !file.ReadInt32(m_ammoIndex) || !ReadVec2(file, m_start) || !file.ReadInt32(m_level) ||
        !file.ReadInt32(m_targetTile.x) || !file.ReadInt32(m_targetTile.y) || !ReadVec2(file, m_current) ||
        !file.ReadByte(m_started) || !file.ReadFloat(m_totalDistance) || !file.ReadFloat(m_reserved) ||
        !file.ReadFloat(m_fuse) || !file.ReadInt32(m_state) || !LoadClassState(file))
        return ThrownRecordCutShort();

    CCombatWindow* window = CCombatWindow::GetInstance();
    m_weaponProps = FindAnyWeaponProps(weaponName);
    if (!m_weaponProps || m_weaponProps->ammos.empty())
    {
        // It could never go off; the record was read whole, so the rest of the save still reads.
        KW50::LogWrite(KW50::str::Format("Thrown object: the saved weapon \"%s\" is unknown to the battle; the "
                                         "object is dropped.",
                                         weaponName.CStr()));
        m_weaponProps = nullptr;
        finished = 1;
        return true;
    }
    // The list is known not to be empty by now, so 0 is a valid index: with two ammunitions a
    // saved 5 becomes 0.
    if (m_ammoIndex < 0 || m_ammoIndex >= static_cast<int32_t>(m_weaponProps->ammos.size()))
        m_ammoIndex = 0;
    m_state = std::clamp(m_state, kStateBuilt, kStateGoneOff);
    m_thrower = window && throwerIndex >= 0 ? window->GetUnitByIndex(throwerIndex) : nullptr;
    // The flight ends in the middle of the tile: target (4, 7) gives (4.5, 7.5).
    if (m_state < kStateLanded)
        m_end = KW50::TVec2(static_cast<float>(m_targetTile.x) + 0.5f, static_cast<float>(m_targetTile.y) + 0.5f);
    // This early return also guarantees a thrower for the flying state below, which reads its
    // level and tile unchecked.
    if (!m_thrower && m_state < kStateLanded)
    {
        // Without its thrower there is no flight to show: it comes down on its target now.
        KW50::LogWrite(KW50::str::Format("Thrown object: the saved thrower %d is unknown to the battle; the %s "
                                         "lands on its target at once.",
                                         throwerIndex, m_weaponProps->name.CStr()));
        m_started = 1;
        m_state = kStateLanded;
        return true;
    }
    if (m_state == kStateFlying)
    {
        m_visible = SeesThrow() ? 1 : 0;
        m_tileScale = TileScale();
        CreateSprite(m_thrower->level, m_thrower->tile);
        if (m_sprite)
            m_sprite->KW50::TSprite::SetVisible(true);
    }
    else if (m_state == kStateWaitingForTurnEnd)
    {
        CreateSprite(m_level, m_targetTile);
        if (m_sprite)
        {
            m_sprite->KW50::TSprite::SetVisible(true);
            m_sprite->animationName = KW50::str();
            m_sprite->StopAnimation();
            const int32_t frames = m_sprite->GetFrameCount();
            // The frame is not in the save, so a new one is drawn: a draw of 0.6 over 8 frames
            // gives 4.8, cut to frame 4.
            if (frames > 0)
                m_sprite->SetFrame(static_cast<int32_t>(Uniform() * static_cast<float>(frames)));
        }
        // The turn-end list is refilled by the waiting objects themselves. The object must already
        // be held by a shared pointer when it is loaded, or shared_from_this fails.
        if (window)
            window->turnEndObjects.push_back(std::static_pointer_cast<CThrowableAmmo>(shared_from_this()));
    }
    return true;
}

} // namespace Skarvelans
