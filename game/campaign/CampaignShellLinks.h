#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <vector>

namespace Skarvelans
{

// What the campaign writes into, and asks of, the game shell's application record. The record is built
// around the campaign and its code stands on the campaign's, so it hands these in instead of the campaign
// reaching up into the shell. A null entry is left alone.
struct CampaignShellLinks
{
    // The funding report that the geoscape shows next; each month change replaces it.
    std::vector<KW50::str>* fundingQueue = nullptr;
    // Asks the next geoscape update for an autosave.
    bool* autosaveRequested = nullptr;
    // The pressed speed button of the navigation bar: 1 to 4, 0 when none.
    int32_t (*getSelectedGameSpeed)() = nullptr;
    // Empties the geoscape's notification queues when the campaign ends.
    void (*clearNewsLists)() = nullptr;
    // A notice dialog of the geoscape is open: the time it stopped stays stopped until it is closed.
    const bool* noticeOpen = nullptr;
    // Pause menus are open: time stays stopped until the last one is closed.
    const int32_t* pauseMenusOpen = nullptr;
};

} // namespace Skarvelans
