#pragma once

#include <functional>

namespace Skarvelans
{

class SaveFile;

// The alien side's registry: the alien bases on the geoscape and every alien craft. For now it carries
// what the campaign object calls; the alien bases and craft come with the air traffic.
class AlienCorporations
{
public:
    // Ticks the alien bases by the game minutes of this tick (the clock's date is still the old one).
    void Tick(float minutes);
    // Deletes every alien craft and empties the list, when the campaign's tables are cleared at shutdown.
    void Clear();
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
