#include "game/airtraffic/AlienMission.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"

namespace Skarvelans
{

namespace AlienMission
{

namespace
{

constexpr char kBaseKindName[] = "Mission";
constexpr int32_t kUnsavedMissionId = -1;

} // namespace

int32_t& MissionCounter()
{
    static int32_t counter = 0;
    return counter;
}

Mission::Mission()
{
    const Game* game = GetCurrentGame();
    missionId = game && game->justLoaded ? kUnsavedMissionId : MissionCounter()++;
}

Mission::~Mission() = default;

Mission* Mission::Create()
{
    return new Mission();
}

bool Mission::OnLowFuel(Airplane*)
{
    return false;
}

void Mission::OnTargetReached(Airplane*, Airplane*) {}

void Mission::OnWaypointReached(Airplane*, bool) {}

void Mission::OnReachedHome(Airplane*) {}

const char* Mission::GetKindName() const
{
    return kBaseKindName;
}

bool Mission::IsKindOf(CreateFunction function) const
{
    return function == &Mission::Create;
}

void Mission::Start() {}

int32_t Mission::Update(float)
{
    return 0;
}

void Mission::OnFinished(int32_t) {}

void Mission::OnUFORemoved(Airplane*) {}

void Mission::OnUFODrivenOff(Airplane*) {}

void Mission::DrawDebugInfo(EarthView*, int32_t) {}

void Mission::OnGroundMissionEnded(Airplane*, Airplane*, bool) {}

float Mission::GetDuration() const
{
    return 0.0f;
}

bool Mission::OwnsUFO(const Airplane*) const
{
    return false;
}

Mission::CreateFunction Mission::GetTypeId() const
{
    return nullptr;
}

void Mission::SetLandingChance(int32_t) {}

void Mission::Save(SaveFile& file) const
{
    file.WriteString(KW50::str(GetKindName()));
    file.WriteInt32(missionId);
}

KW50::str Mission::GetUFOMissionName() const
{
    return KW50::str();
}

Airplane* Mission::GetFirstUFO() const
{
    return nullptr;
}

void Mission::Load(SaveFile&) {}

Airplane* Mission::GetSite() const
{
    return ufos.empty() ? nullptr : ufos.front();
}

} // namespace AlienMission

} // namespace Skarvelans
