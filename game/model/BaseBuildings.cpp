/*
 * Keeps a base's building grid and the capacity totals that follow from it. Placing a building
 * charges for it, lists it and, if it is already complete, adds what it gives; removing one
 * reverses the listing and the totals, then both redraw the thumbnail. The footprint tests compare
 * a rotated rectangle with one other building at a time, so a caller checks a whole base by
 * looping over its buildings. Removal is judged separately, by a link search across the grid and
 * by the space still in use.
 */
#include "game/model/Base.h"

#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/model/Building.h"
#include "game/model/BuildingTech.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

constexpr int32_t kGridQuarterTurn = 90;
constexpr int32_t kGridThreeQuarterTurn = 270;
// Below these a building's efficiency leaves the base's alone; the research one is the single-precision
// 0.05 that the data was tuned against.
constexpr float kLowestManufactureEfficiency = 0.0f;
constexpr float kLowestResearchEfficiency = 0.05f;

// The footprint's cells in x and y after the rotation.
void RotatedSize(int32_t width, int32_t height, int32_t rotation, int32_t& across, int32_t& down)
{
    // A quarter or three-quarter turn swaps the sides: 2 by 1 at 90 becomes 1 across and 2 down.
    // Other values, 180 among them, leave the size as it is.
    const bool turned = rotation == kGridQuarterTurn || rotation == kGridThreeQuarterTurn;
    across = turned ? height : width;
    down = turned ? width : height;
}

bool IsInside(const Building& building, int32_t cellX, int32_t cellY)
{
    // The far edge is excluded: a building at x 2 with width 2 covers cells 2 and 3, not 4.
    return building.x <= cellX && cellX < building.x + building.width && building.y <= cellY &&
           cellY < building.y + building.height;
}

} // namespace

Building* Base::PlaceBuilding(const BuildingTech& type, int32_t cellX, int32_t cellY, int32_t rotation,
                              bool free)
{
    Game* game = GetCurrentGame();
    if (!free && game)
        game->corporation.funds -= type.cost;
    Building* building = type.CreateBuilding(cellX, cellY, rotation);
    buildings.push_back(building);
    // A type without construction time is complete now; nothing later would add what it gives.
    if (building->IsComplete())
        AddCapacities(*building);
    // Drawn from the building list, so it has to follow the change to it.
    RefreshThumbnail();
    return building;
}

void Base::RemoveBuilding(Building* building)
{
    const auto found = std::find(buildings.begin(), buildings.end(), building);
    // An unlisted pointer is ignored, so a building of another base is neither deleted nor
    // subtracted from these totals.
    if (!building || found == buildings.end())
        return;
    buildings.erase(found);
    // Unfinished buildings have not been added to the totals, so subtracting them would leave the
    // totals too low.
    if (building->IsComplete())
        RemoveCapacities(*building);
    delete building;
    RefreshThumbnail();
}

Building* Base::FindBuildingAt(int32_t cellX, int32_t cellY) const
{
    const auto found =
        std::find_if(buildings.begin(), buildings.end(),
                     [&](const Building* building) { return IsInside(*building, cellX, cellY); });
    return found == buildings.end() ? nullptr : *found;
}

bool Base::IsFootprintBlocked(int32_t width, int32_t height, int32_t rotation, const Building& other,
                              int32_t cellX, int32_t cellY)
{
    int32_t across = 0;
    int32_t down = 0;
    RotatedSize(width, height, rotation, across, down);
    for (int32_t y = cellY; y < cellY + down; ++y)
    {
        for (int32_t x = cellX; x < cellX + across; ++x)
        {
            // One bad cell is enough. On the 6-cell grid a footprint 2 across at x 5 covers 5 and
            // 6, and 6 is already outside.
            if (x < 0 || y < 0 || x >= kGridSize || y >= kGridSize || IsInside(other, x, y))
                return true;
        }
    }
    return false;
}

bool Base::IsAdjacent(int32_t width, int32_t height, int32_t rotation, const Building& other, int32_t cellX,
                      int32_t cellY)
{
    if (other.minutesLeft > 0.0f)
        return false;
    int32_t across = 0;
    int32_t down = 0;
    RotatedSize(width, height, rotation, across, down);
    for (int32_t y = cellY; y < cellY + down; ++y)
    {
        for (int32_t x = cellX; x < cellX + across; ++x)
        {
            // For a 2 by 2 building at (2, 2), cell (4, 3) touches its right side: x equals 2 + 2
            // and y lies in rows 2 to 3. Cell (4, 4) meets just the corner and fails both tests.
            const bool besideInX = (x + 1 == other.x || x == other.x + other.width) && other.y <= y &&
                                   y < other.y + other.height;
            const bool besideInY = (y + 1 == other.y || y == other.y + other.height) && other.x <= x &&
                                   x < other.x + other.width;
            if (besideInX || besideInY)
                return true;
        }
    }
    return false;
}

bool Base::StaysConnectedWithout(const Building* building) const
{
    std::vector<const Building*> linked;
    // The search starts at the first building. If that is the one to be left out, nothing gets
    // linked and the answer is true only when no other building exists.
    if (!buildings.empty() && buildings.front() != building)
        linked.push_back(buildings.front());
    bool grown = true;
    while (grown)
    {
        grown = false;
        for (const Building* candidate : buildings)
        {
            if (candidate == building || std::find(linked.begin(), linked.end(), candidate) != linked.end())
                continue;
            // The linked member must be complete but the candidate need not be, so an unfinished
            // building can be reached but does not carry the link further. Rotation 0 takes the
            // stored width and height as they stand, as IsInside does.
            const bool touches = std::any_of(linked.begin(), linked.end(),
                                             [&](const Building* member) {
                                                 return IsAdjacent(candidate->width, candidate->height, 0,
                                                                   *member, candidate->x, candidate->y);
                                             });
            if (touches)
            {
                // A building linked now can help later candidates in the same pass; those already
                // passed over get another try in the next. The loop ends after a pass that adds
                // nothing.
                linked.push_back(candidate);
                grown = true;
            }
        }
    }
    // Counting the matches makes a null or unlisted building subtract 0. In a row A, B, C without
    // B, just A is linked while 2 others remain, so the result is false.
    const size_t others =
        buildings.size() - static_cast<size_t>(std::count(buildings.begin(), buildings.end(), building));
    return linked.size() == others;
}

bool Base::CanRemoveBuilding(const Building* building) const
{
    if (!building || building->commandCenter || !StaysConnectedWithout(building))
        return false;
    // What is free now must cover what the building gives. With research space 30 and 12
    // scientists busy, 18 is free: a building giving 15 may go, one giving 20 may not.
    return GetFreeLivingSpace() >= building->livingSpace &&
           researchSpace - scientistsBusy >= building->researchSpace &&
           workshopSpace - techniciansBusy >= building->workshopSpace &&
           GetFreeGarageSpace() >= building->garageSpace && GetFreeHangarSpace() >= building->hangarSpace &&
           medicSpace - static_cast<int32_t>(wounded.size()) >= building->medicSpace &&
           alienSpace >= building->alienSpace;
}

// Must run once for a building, when it becomes complete, because the values are summed and a
// second call would count them twice.
void Base::AddCapacities(const Building& building)
{
    livingSpace += building.livingSpace;
    researchSpace += building.researchSpace;
    workshopSpace += building.workshopSpace;
    medicSpace += building.medicSpace;
    medicalBoost += building.medicalBoost;
    garageSpace += building.garageSpace;
    radarStrength += building.radarStrength;
    storageSpace += building.storageSpace;
    defence += building.defence;
    alienSpace += building.alienSpace;
    hangarSpace += building.hangarSpace;
    if (building.quantumDecryptor)
        ++quantumDecryptors;
    // Efficiencies replace the base's value instead of adding to it, so the building completed
    // last decides. A manufacture value of 0 is taken, a negative one is not.
    if (building.manufactureEfficiency >= kLowestManufactureEfficiency)
        manufactureEfficiency = building.manufactureEfficiency;
    if (building.researchEfficiency >= kLowestResearchEfficiency)
        researchEfficiency = building.researchEfficiency;
}

// Call it just for a building that AddCapacities has counted. A new summed capacity has to be
// entered in both methods, or the totals drift with each removal.
void Base::RemoveCapacities(const Building& building)
{
    livingSpace -= building.livingSpace;
    researchSpace -= building.researchSpace;
    workshopSpace -= building.workshopSpace;
    medicSpace -= building.medicSpace;
    medicalBoost -= building.medicalBoost;
    garageSpace -= building.garageSpace;
    radarStrength -= building.radarStrength;
    storageSpace -= building.storageSpace;
    defence -= building.defence;
    alienSpace -= building.alienSpace;
    hangarSpace -= building.hangarSpace;
    if (building.quantumDecryptor)
        --quantumDecryptors;
}

} // namespace Skarvelans
