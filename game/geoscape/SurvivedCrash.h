#pragma once

#include <cstdint>
#include <vector>

namespace Skarvelans
{

class Airplane;
class Soldier;

// What the survivors dialog of a downed dropship reads: the dropship (only while the dialog is being
// built: the dropship may be deleted right after), the funding region it came down in (-1 at sea) and the
// soldiers who lived, in the bay's order.
struct SurvivedCrash
{
    Airplane* dropship = nullptr;
    int32_t region = -1;
    std::vector<Soldier*> survivors;
};

SurvivedCrash& survivedCrash();

} // namespace Skarvelans
