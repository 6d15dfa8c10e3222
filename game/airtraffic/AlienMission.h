#pragma once

#include "game/airtraffic/FlightControl.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class Airplane;
class EarthView;
class SaveFile;

namespace AlienMission
{

// An alien operation on the geoscape: it owns the flights of its alien craft as their listener, launches
// them, hears of their fate and of the ground combats fought over them, and reports when it is over. The
// kinds derive from it; this base does nothing of its own and answers every question with "none". The
// craft themselves belong to the alien side's list, not to the mission. Main thread only.
class Mission : public FlightControl::FlightListener
{
public:
    // A kind's creation function, which is also its type identity.
    using CreateFunction = Mission* (*)();

    // Takes the next mission id, or -1 while a save is restored (the loader sets the saved one).
    Mission();
    ~Mission() override;

    // The base's creation function: a mission without a kind.
    static Mission* Create();

    // The flight events of its craft: none of them changes anything here, and a flight low on fuel is not
    // sent home.
    bool OnLowFuel(Airplane* leader) override;
    void OnTargetReached(Airplane* leader, Airplane* target) override;
    void OnWaypointReached(Airplane* leader, bool last) override;
    void OnReachedHome(Airplane* leader) override;

    // "Mission" for the base; each kind gives its own name, which the save stores.
    virtual const char* GetKindName() const;
    // The creation function is this kind's or the base's.
    virtual bool IsKindOf(CreateFunction function) const;
    // When the mission leaves the director's pending list.
    virtual void Start();
    // 0 while running; any other result ends the mission.
    virtual int32_t Update(float minutes);
    virtual void OnFinished(int32_t result);
    // Every UFO taken off the geoscape, and every UFO that escaped an air combat.
    virtual void OnUFORemoved(Airplane* ufo);
    virtual void OnUFODrivenOff(Airplane* ufo);
    virtual void DrawDebugInfo(EarthView* view, int32_t line);
    // The end of every ground combat.
    virtual void OnGroundMissionEnded(Airplane* siteCraft, Airplane* playerCraft, bool won);
    // Game minutes.
    virtual float GetDuration() const;
    virtual bool OwnsUFO(const Airplane* ufo) const;
    // The creation function that makes another mission of this kind; null for the base.
    virtual CreateFunction GetTypeId() const;
    virtual void SetLandingChance(int32_t percent);
    // The common part, which every kind writes first: the kind name and the mission id.
    virtual void Save(SaveFile& file) const;
    // The name the mission's craft carry; empty for the base.
    virtual KW50::str GetUFOMissionName() const;
    virtual Airplane* GetFirstUFO() const;
    virtual void Load(SaveFile& file);

    // The craft on the ground that the player's troops attack: the first of the craft, the lead that
    // landed; null without craft.
    Airplane* GetSite() const;

    int32_t missionId = -1;
    // The lead first.
    std::vector<Airplane*> ufos;
};

// The id the next mission takes; the first mission of a run gets 0.
int32_t& MissionCounter();

} // namespace AlienMission

} // namespace Skarvelans
