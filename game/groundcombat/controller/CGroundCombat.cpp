#include "game/groundcombat/controller/CGroundCombat.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TPlatform.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/groundcombat/controller/SaveStrings.h"

#include <algorithm>

using namespace KW50;

namespace Skarvelans
{

namespace
{

CGroundCombat* g_instance = nullptr;

} // namespace

CGroundCombat::CGroundCombat()
{
    g_instance = this;
}

CGroundCombat::~CGroundCombat()
{
    if (g_instance == this)
        g_instance = nullptr;
}

CGroundCombat* CGroundCombat::GetInstance()
{
    return g_instance;
}

bool CGroundCombat::Init(const char*)
{
    return true;
}

bool CGroundCombat::HandleEvent(const TPlatformEvent&)
{
    return true;
}

void CGroundCombat::OnFrame() {}

void CGroundCombat::Update(float) {}

void CGroundCombat::Shutdown() {}

int32_t CGroundCombat::GetState() const
{
    return m_state;
}

void CGroundCombat::Start(GroundMissionInfo* mission, bool skipBattle)
{
    m_mission = mission;
    if (skipBattle)
    {
        m_state = kStateFinished;
        TPlatform* platform = TPlatform::Get();
        const bool won = platform && platform->RandRange(0, 1) == 1;
        if (m_mission)
            m_mission->result = won ? GroundMissionInfo::kResultVictory : GroundMissionInfo::kResultDefeat;
        return;
    }
    if (m_state == kStateRunning)
        return;
    m_state = kStateRunning;
}

void CGroundCombat::End()
{
    m_state = kStateInactive;
}

void CGroundCombat::RefreshUnitEquipment(Soldier*) {}

void CGroundCombat::Save(SaveFile*) {}

void CGroundCombat::StartFromSave(GroundMissionInfo* mission, SaveFile* file)
{
    m_mission = mission;
    m_saveHandle = file;
    if (m_state == kStateRunning)
        return;
    m_state = kStateRunning;
}

bool CGroundCombat::SaveLists(SaveFile* file)
{
    if (!file)
        return false;
    for (const TMapList& list : m_recentMaps)
    {
        file->WriteUInt32(static_cast<uint32_t>(list.size()));
        for (const str& name : list)
            WriteFileString(name, *file);
    }
    return file->IsGood();
}

bool CGroundCombat::LoadLists(SaveFile* file)
{
    ClearLists();
    if (!file)
        return false;
    for (TMapList& list : m_recentMaps)
    {
        int32_t count = 0;
        if (!file->ReadInt32(count))
            break;
        // Each name is read on its own, so a count larger than the file ends at the file's end instead of
        // reserving room for it.
        for (int32_t i = 0; i < count && file->IsGood(); ++i)
        {
            str name;
            ReadFileString(*file, name);
            if (file->IsGood())
                list.push_back(name);
        }
        if (!file->IsGood())
            break;
    }
    if (file->IsGood())
        return true;
    ClearLists();
    LogWrite("The recently used map lists of the save are damaged; the map choice starts with empty lists.");
    return false;
}

void CGroundCombat::ClearLists()
{
    for (TMapList& list : m_recentMaps)
        list.clear();
}

int32_t CGroundCombat::PickMapIndex(int32_t listIndex, const std::vector<str>& candidates, TMersenneTwister& random)
{
    TMapList* list = GetRecentMaps(listIndex);
    if (!list || candidates.empty())
    {
        LogWrite(str::Format("PickMapIndex: no map to choose for list %d among %zu names.", listIndex,
                             candidates.size()));
        return -1;
    }
    const int32_t count = static_cast<int32_t>(candidates.size());
    if (count == 1)
        return 0;
    auto listed = [&](const str& name) { return std::find(list->begin(), list->end(), name) != list->end(); };
    int32_t chosen = -1;
    if (std::all_of(candidates.begin(), candidates.end(), listed))
    {
        // Every candidate was used lately (the list is shared by the candidate sets of the tileset): a draw
        // would never end, so the one used longest ago is taken again.
        auto oldest = list->end();
        for (int32_t i = 0; i < count; ++i)
        {
            auto position = std::find(list->begin(), list->end(), candidates[static_cast<size_t>(i)]);
            if (position < oldest)
            {
                oldest = position;
                chosen = i;
            }
        }
    }
    else
    {
        do
        {
            chosen = static_cast<int32_t>(random.NextDouble() * count);
        } while (listed(candidates[static_cast<size_t>(chosen)]));
    }
    const size_t keep = static_cast<size_t>(count / 2);
    while (!list->empty() && list->size() >= keep)
        list->erase(list->begin());
    list->push_back(candidates[static_cast<size_t>(chosen)]);
    return chosen;
}

CGroundCombat::TMapList* CGroundCombat::GetRecentMaps(int32_t tilesetIndex)
{
    if (tilesetIndex < 0 || tilesetIndex >= kTilesetCount)
        return nullptr;
    return &m_recentMaps[static_cast<size_t>(tilesetIndex)];
}

} // namespace Skarvelans
