#include "game/airtraffic/AlienDirector.h"

#include "engine/foundation/Log.h"
#include "game/campaign/SaveFile.h"

#include <algorithm>
#include <cmath>

namespace Skarvelans
{

namespace
{

constexpr size_t kPointBytes = 8;
// The kind name's length and the mission id.
constexpr size_t kMissionBytes = 4 + 4;
// A float before each pending mission.
constexpr size_t kPendingBytes = 4 + kMissionBytes;
// Far above what a campaign holds: a larger count is a damaged save.
constexpr int32_t kMaxSavedPoints = 100000;
constexpr int32_t kMaxSavedMissions = 10000;

void WritePoints(SaveFile& file, const std::vector<KW50::TVec2>& points)
{
    file.WriteInt32(static_cast<int32_t>(points.size()));
    for (const KW50::TVec2& point : points)
    {
        file.WriteFloat(point.x);
        file.WriteFloat(point.y);
    }
}

// Far beyond any campaign's ticker or minutes, and well inside what an int32_t holds.
constexpr float kMaxSavedTicker = 1.0e9f;

bool ReadPoints(SaveFile& file, std::vector<KW50::TVec2>& points)
{
    points.clear();
    int32_t count = 0;
    if (!file.ReadCount(count, kMaxSavedPoints, kPointBytes))
        return false;
    for (int32_t index = 0; index < count; ++index)
    {
        KW50::TVec2 point;
        if (!file.ReadFloat(point.x) || !file.ReadFloat(point.y) || !std::isfinite(point.x) ||
            !std::isfinite(point.y))
            return false;
        points.push_back(point);
    }
    return true;
}

bool DirectorDamaged(const char* what)
{
    KW50::LogWrite(KW50::str::Format("The alien director's section of the save is damaged (%s).", what));
    return false;
}

} // namespace

void AlienDirector::Save(SaveFile& file) const
{
    file.WriteFloat(alienTicker);
    file.WriteFloat(waveTimer);
    WritePoints(file, pointsA);
    WritePoints(file, pointsB);
    file.WriteInt32(static_cast<int32_t>(activeMissions.size()));
    for (const AlienMission::Mission* mission : activeMissions)
        mission->Save(file);
    file.WriteInt32(static_cast<int32_t>(pendingMissions.size()));
    for (const PendingMission& pending : pendingMissions)
    {
        file.WriteFloat(pending.delay);
        pending.mission->Save(file);
    }
}

bool AlienDirector::Load(SaveFile& file)
{
    // The reinforcements and the cooldowns belong to the run, not to the campaign.
    DiscardMissions();
    if (!file.ReadFloat(alienTicker) || !file.ReadFloat(waveTimer))
        return DirectorDamaged("the ticker");
    // The ticker is taken as a whole number of points and the timer counts minutes down to the next wave
    // (the largest float meaning none): a value past these is no game's and would not convert or count.
    if (!std::isfinite(alienTicker) || std::fabs(alienTicker) > kMaxSavedTicker)
        return DirectorDamaged("the ticker is not a number of points");
    if (std::isnan(waveTimer) || waveTimer < -kMaxSavedTicker)
        return DirectorDamaged("the wave timer is not a number of minutes");
    if (!ReadPoints(file, pointsA) || !ReadPoints(file, pointsB))
        return DirectorDamaged("the points");
    int32_t count = 0;
    if (!file.ReadCount(count, kMaxSavedMissions, kMissionBytes))
        return DirectorDamaged("the active missions");
    for (int32_t index = 0; index < count; ++index)
    {
        AlienMission::Mission* mission = AlienMission::CreateByKindName(file);
        if (!mission)
            return DirectorDamaged("an active mission");
        activeMissions.push_back(mission);
    }
    if (!file.ReadCount(count, kMaxSavedMissions, kPendingBytes))
        return DirectorDamaged("the pending missions");
    for (int32_t index = 0; index < count; ++index)
    {
        PendingMission pending;
        if (!file.ReadFloat(pending.delay) || !std::isfinite(pending.delay))
            return DirectorDamaged("a pending mission");
        pending.mission = AlienMission::CreateByKindName(file);
        if (!pending.mission)
            return DirectorDamaged("a pending mission");
        pendingMissions.push_back(pending);
    }
    // Missions made after the load must not take an id a loaded one has: a base attack finds its mission
    // by id. The counter belongs to the run, and the save may come from a run that counted further.
    int32_t& nextId = AlienMission::MissionCounter();
    for (const AlienMission::Mission* mission : activeMissions)
        nextId = std::max(nextId, mission->missionId + 1);
    for (const PendingMission& pending : pendingMissions)
        nextId = std::max(nextId, pending.mission->missionId + 1);
    return true;
}

} // namespace Skarvelans
