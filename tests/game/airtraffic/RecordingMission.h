#pragma once

#include "game/airtraffic/AlienCorporations.h"
#include "game/airtraffic/AlienDirector.h"
#include "game/airtraffic/AlienMission.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFile.h"
#include "game/model/Airplane.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Skarvelans
{

// A small mission that records what the director and the life of a UFO tell it, and saves its listener
// id, a value and its craft. The two kinds below share it.
class Recording : public AlienMission::Mission
{
public:
    Recording() = default;

    void Start() override { ++starts; }
    int32_t Update(float) override { return result; }
    // Every mission's results, in the order told.
    static std::vector<int32_t>& Finished()
    {
        static std::vector<int32_t> finished;
        return finished;
    }
    void OnFinished(int32_t finished) override { Finished().push_back(finished); }
    void OnUFORemoved(Airplane* ufo) override
    {
        // The craft still exists: its id is read as the notice comes.
        removedIds.push_back(ufo->id);
        ufos.erase(std::remove(ufos.begin(), ufos.end(), ufo), ufos.end());
    }
    void OnUFODrivenOff(Airplane* ufo) override { drivenOffIds.push_back(ufo->id); }
    void DrawDebugInfo(EarthView*, int32_t line) override { debugLines.push_back(line); }
    bool OwnsUFO(const Airplane* ufo) const override
    {
        return std::find(ufos.begin(), ufos.end(), ufo) != ufos.end();
    }
    float GetDuration() const override { return duration; }
    void SetLandingChance(int32_t percent) override { landingChance = percent; }
    Airplane* GetFirstUFO() const override { return ufos.empty() ? nullptr : ufos.front(); }
    void Save(SaveFile& file) const override
    {
        Mission::Save(file);
        file.WriteInt32(listenerId);
        file.WriteInt32(value);
        SaveCraftIds(file);
    }
    bool Load(SaveFile& file) override
    {
        int32_t savedListener = 0;
        if (!file.ReadInt32(savedListener) || !file.ReadInt32(value))
            return false;
        AdoptListenerId(savedListener);
        return LoadCraftIds(file);
    }

    // Makes a craft of the type for this mission, as a kind's constructor does.
    Airplane* AddCraft(const char* type)
    {
        Game* game = GetCurrentGame();
        Airplane* ufo = game->alienDirector.CreateUFOFlight(type, GetUFOMissionName());
        if (ufo)
            ufos.push_back(ufo);
        return ufo;
    }

    int32_t starts = 0;
    int32_t result = 0;
    int32_t landingChance = -1;
    int32_t value = 0;
    float duration = 0.0f;
    std::vector<int32_t> removedIds;
    std::vector<int32_t> drivenOffIds;
    std::vector<int32_t> debugLines;

protected:
    explicit Recording(ForLoad tag) : Mission(tag) {}
};

// Two recording kinds ("RecordingA", "RecordingB"), so that a wave's groups can be told apart; the load
// factory knows them while a RecordingKinds lives.
template <int32_t Kind>
class RecordingMission : public Recording
{
public:
    RecordingMission() = default;
    static Mission* Create() { return new RecordingMission(); }
    static Mission* MakeForLoad() { return new RecordingMission(ForLoad{}); }

    const char* GetKindName() const override { return Kind == 0 ? "RecordingA" : "RecordingB"; }
    bool IsKindOf(CreateFunction function) const override
    {
        return function == &Create || Mission::IsKindOf(function);
    }
    CreateFunction GetTypeId() const override { return &Create; }

private:
    explicit RecordingMission(ForLoad tag) : Recording(tag) {}
};

using RecordingA = RecordingMission<0>;
using RecordingB = RecordingMission<1>;

// The two recording kinds in the load factory while it lives.
class RecordingKinds
{
public:
    RecordingKinds()
    {
        AlienMission::LoadKinds().push_back({"RecordingA", &RecordingA::MakeForLoad});
        AlienMission::LoadKinds().push_back({"RecordingB", &RecordingB::MakeForLoad});
    }
    ~RecordingKinds()
    {
        AlienMission::LoadKinds().pop_back();
        AlienMission::LoadKinds().pop_back();
    }
    RecordingKinds(const RecordingKinds&) = delete;
    RecordingKinds& operator=(const RecordingKinds&) = delete;
};

} // namespace Skarvelans
