#pragma once

#include <functional>

namespace Skarvelans
{

// The alien director: the waves of alien missions and the missions under way. For now it carries what
// the campaign object calls; the missions and their timers come with the air traffic.
class AlienDirector
{
public:
    // Advances the director and its missions by the game minutes of this tick (the clock's date is still
    // the old one).
    void Update(float minutes);
    // Deletes every active mission, when the campaign's tables are cleared at shutdown.
    void Clear();

    // Hears every call above by name ("Update", "Clear") with its minutes (0 for Clear), so that the order
    // of the campaign's calls can be watched.
    std::function<void(const char* call, float minutes)> probe;
};

} // namespace Skarvelans
