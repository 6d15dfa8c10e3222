#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Skarvelans
{

class SaveFile;

// The alien side's registry: the alien bases on the geoscape and every alien craft. For now it carries
// the alien bases' records and what the campaign object calls; their growth, discovery and the craft come
// with the air traffic.
class AlienCorporations
{
public:
    // An alien base on the geoscape; its map point identifies it.
    struct AlienBaseRecord
    {
        int32_t x = 0;
        int32_t y = 0;
        // The Earth view's region at the point, -1 for none; not saved.
        int32_t region = -1;
        // Game minutes to the next discovery roll; 0 once discovered.
        float discoveryTimer = 0.0f;
        bool discovered = false;
        // The base's own ticker: its size.
        float growth = 0.0f;
    };

    // Ticks the alien bases by the game minutes of this tick (the clock's date is still the old one).
    void Tick(float minutes);
    // Deletes every alien craft and empties the lists, when the campaign's tables are cleared at shutdown.
    void Clear();
    // The first base at the map point, or null.
    AlienBaseRecord* FindAlienBaseEntry(int32_t x, int32_t y);

    // In the order they were made.
    std::vector<AlienBaseRecord> alienBases;

    // The alien-base section of a save: the count of the alien bases, which do not exist yet, so 0.
    void Save(SaveFile& file) const;
    // Reads the section; false, with a log line, for a damaged one or one that holds alien bases, which
    // cannot be read yet.
    bool Load(SaveFile& file);

    // Hears every call above by name ("Tick", "Clear") with its minutes (0 for Clear), so that the order of
    // the campaign's calls can be watched.
    std::function<void(const char* call, float minutes)> probe;
};

} // namespace Skarvelans
