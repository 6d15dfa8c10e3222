#pragma once

#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Skarvelans
{

class Airplane;
class SaveFile;

// The alien side's registry: the alien bases on the geoscape, which speed the invasion up, wear down the
// relations of their region and are found only by chance, and every alien craft that exists. Main thread
// only.
class AlienCorporations
{
public:
    // An alien base on the geoscape; its map point identifies it.
    struct AlienBaseRecord
    {
        int32_t x = 0;
        int32_t y = 0;
        // The Earth view's region at the point, -1 for none (also when the base was made without an
        // Earth view); not saved.
        int32_t region = -1;
        // Game minutes to the next discovery roll; 0 once discovered.
        float discoveryTimer = 0.0f;
        bool discovered = false;
        // The base's own ticker: its size.
        float growth = 0.0f;
    };

    AlienCorporations() = default;
    AlienCorporations(const AlienCorporations&) = delete;
    AlienCorporations& operator=(const AlienCorporations&) = delete;

    // Ticks every alien base in order by the game minutes of this tick (the clock's date is still the old
    // one): the invasion's ticker, the region's relation, the base's growth and its discovery rolls.
    void Tick(float minutes);
    // Deletes every alien craft and empties the lists, when the campaign's tables are cleared at shutdown.
    void Clear();

    // A new record for the point, undiscovered, its region found when the Earth view exists and its growth
    // from the alien ticker.
    AlienBaseRecord MakeAlienBase(int32_t x, int32_t y) const;
    // Appends a new record for the point (floored) and answers its index.
    int32_t AddAlienBase(const KW50::TVec2& point);
    // The first base at the map point, or null.
    AlienBaseRecord* FindAlienBaseEntry(int32_t x, int32_t y);
    // The base of a key "x;y", or null.
    AlienBaseRecord* FindAlienBaseByKey(const KW50::str& key);
    // Erases the first base at the point.
    void RemoveAlienBase(int32_t x, int32_t y);
    // Some base lies in the region; false without an Earth view.
    bool HasAlienBaseInRegion(int32_t region) const;
    // The player learns of the base: its marker and the discovery notice.
    void DiscoverAlienBase(AlienBaseRecord& base);

    // The alien-base section of a save: the count, then each base's point, discovery timer, discovered
    // flag, the growth tag and its growth.
    void Save(SaveFile& file) const;
    // Reads the section over the present bases: a save without the growth tag gives every base the alien
    // ticker; discovered bases ask for their markers again. False, with a log line, when it is damaged.
    bool Load(SaveFile& file);

    // A craft made for an alien mission joins the list; a craft already in it is not added again.
    void AdoptUFO(Airplane* ufo);
    // Takes the craft off the list and deletes it.
    void DeleteUFO(Airplane* ufo);
    // Lets go of every craft without deleting it: a load replaces the campaign, whose craft are freed
    // with the rest of the replaced objects.
    void DropUFOs();

    // In the order they were made.
    std::vector<AlienBaseRecord> alienBases;
    // The indices of the bases that supply runs are flying to; emptied at the start of every wave.
    std::vector<int32_t> basesBeingSupplied;
    // Every alien craft that exists, owned, in the order made.
    std::vector<Airplane*> ufos;

    // Hears every call above by name ("Tick", "Clear") with its minutes (0 for Clear), so that the order of
    // the campaign's calls can be watched.
    std::function<void(const char* call, float minutes)> probe;

private:
    void TickBase(AlienBaseRecord& base, float minutes);
};

} // namespace Skarvelans
