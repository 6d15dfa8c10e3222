#pragma once

#include "engine/foundation/str.h"
#include "game/airtraffic/FlightControl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
class TMersenneTwister;
class TTextGraphic;
} // namespace KW50

namespace Skarvelans
{

class AircraftType;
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
    // The creation function is this kind's or the base's; the second asks the first.
    virtual bool IsKindOf(CreateFunction function) const;
    virtual bool IsKindOfType(CreateFunction function) const;
    // When the mission leaves the director's pending list, or enters its active list directly.
    virtual void Start();
    // 0 while running; any other result ends the mission.
    virtual int32_t Update(float minutes);
    virtual void OnFinished(int32_t result);
    // Every UFO taken off the geoscape (told before the craft is deleted), and every UFO that escaped an
    // air combat.
    virtual void OnUFORemoved(Airplane* ufo);
    virtual void OnUFODrivenOff(Airplane* ufo);
    // The mission's line of the AI-debug overlay; line counts the missions drawn before it.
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
    // Reads the kind's own state after the common part; false, with a log line, when the save is damaged
    // or names a craft it does not hold.
    virtual bool Load(SaveFile& file);

    // The craft on the ground that the player's troops attack: the first of the craft, the lead that
    // landed; null without craft.
    Airplane* GetSite() const;
    // The text drawn beside the mission's craft in the AI-debug overlay, made on first use: missions are
    // made in numbers, and only the overlay needs its font.
    KW50::TTextGraphic& GetDebugText();

    int32_t missionId = -1;
    // The lead first.
    std::vector<Airplane*> ufos;

protected:
    struct ForLoad
    {
    };
    // What the load factory makes: no mission id and no listener id until the save's are read; a kind
    // that has flights adopts its saved listener id in its Load.
    explicit Mission(ForLoad);

    // The craft list in a save: the count, then each craft's id in list order.
    void SaveCraftIds(SaveFile& file) const;
    // Reads the list and finds each craft among the loaded aircraft; each joins this mission's list and
    // the alien side's list of UFOs. False, with a log line, for a damaged list or an id the save does
    // not hold: the mission then keeps no craft.
    bool LoadCraftIds(SaveFile& file);

private:
    std::unique_ptr<KW50::TTextGraphic> m_debugText;
};

// A kind the load factory knows by the name its save stores; make builds a plain instance of it (no
// craft chosen, no UFO made), null until the kind exists.
struct LoadKind
{
    const char* name;
    Mission* (*make)();
};
// The factory's kinds in the order names are compared: the eleven mission kinds.
std::vector<LoadKind>& LoadKinds();

// Reads a mission saved by Mission::Save: the kind name, the mission id and the kind's state. Null, with
// a log line, for a damaged save or a kind it does not know; the file is then not good to go on with.
Mission* CreateByKindName(SaveFile& file);

// A white text of the AI-debug overlays, in their font and box.
std::unique_ptr<KW50::TTextGraphic> MakeDebugText(const KW50::str& text, int32_t flags);

// The id the next mission takes; the first mission of a run gets 0.
int32_t& MissionCounter();

// The generator the mission kinds and their craft choice draw from: seeded with the engine's fixed key
// at the start of the run, never again, and not saved. A test may seed it.
KW50::TMersenneTwister& MissionRandom();

// One craft row of a mission file: the aircraft type (null when the file names none the tables have)
// and its weight.
struct CraftChance
{
    AircraftType* type = nullptr;
    int32_t chance = 0;
};
// Rows by the alien ticker from which they apply, in file order within each.
using CraftBands = std::map<int32_t, std::vector<CraftChance>>;

// The band the ticker falls in: the rows of the highest threshold not above it (none below every
// threshold), and that threshold with the next one (1000 further for the last).
struct CraftBand
{
    const std::vector<CraftChance>* rows = nullptr;
    int32_t lo = 0;
    int32_t hi = 0;
};
CraftBand FindCraftBand(const CraftBands& bands, int32_t ticker);
// The index of the row the roll (0 to the sum of the chances - 1) falls on, walking the rows in order;
// -1 when it falls past them.
int32_t PickCraftRow(const std::vector<CraftChance>& rows, int32_t roll);
// An escort comes with a ticker d into a band of width w: never in its first quarter, always from its
// last, and in between with a chance that grows across the middle half (v: a fraction in [0, 1)).
bool IsEscortDue(int32_t d, int32_t w, double v);

// The mission craft for a new mission from the kind's mission file ("m:" rows), by the alien ticker,
// and in escort the escort craft ("e:" rows) when one is due, else null. Null without "m:" rows.
AircraftType* ChooseMissionCraft(const KW50::str& missionFile, AircraftType*& escort);

} // namespace AlienMission

} // namespace Skarvelans
