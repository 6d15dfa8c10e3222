#pragma once

#include "engine/foundation/str.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TiXmlElement;

namespace Skarvelans
{

// One tile map placed on a battle map, or a candidate for a place: its name and its rectangle in tiles.
// Candidates found by a folder scan keep the file name with its ".xml" and stand at (0, 0).
struct tSubmapBase
{
    KW50::str name;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// One slot of a map layout: a level map's "layer" fills the slot whose name, status, orientation and kind
// it matches, with the places its "submap" children give.
template <class TSubmap>
struct tLayerSlotOf
{
    static constexpr int32_t kStatusNone = 0;
    static constexpr int32_t kStatusLanded = 1;
    static constexpr int32_t kStatusCrashed = 2;
    static constexpr int32_t kOrientationNone = 0;
    static constexpr int32_t kOrientationNE = 1;
    static constexpr int32_t kOrientationNW = 2;
    static constexpr int32_t kOrientationSE = 3;
    static constexpr int32_t kOrientationSW = 4;
    // Kinds; on an alien-base map the doors are kind 2 and everything else kind 3.
    static constexpr int32_t kKindBuilding = 0;
    static constexpr int32_t kKindProps = 1;
    static constexpr int32_t kKindWalls = 2;
    static constexpr int32_t kKindGround = 3;

    KW50::str name;
    int32_t status = kStatusNone;
    // The places read from the level map, in file order.
    std::vector<TSubmap> placements;
    int32_t orientation = kOrientationNone;
    int32_t kind = kKindBuilding;
};

using tLayerSlot = tLayerSlotOf<tSubmapBase>;

// What a level map ("assets/maps/" + name + ".xml") says of a battle map: its size, the slots its layers
// fill, the ground that covers empty cells and how many civilians and friendly units to create. The slots
// depend on mapMode: a UFO site or mission (0) has the main layers and a slot per dropship orientation and
// per UFO status, an alien base (1) the squad's spawn and the command room, the final mission (2) its
// spawn and target maps. Used on the battle loader thread only.
template <class TSubmap>
class CMapLayout
{
public:
    using tSlot = tLayerSlotOf<TSubmap>;

    static constexpr int32_t kModeUfoSite = 0;
    static constexpr int32_t kModeAlienBase = 1;
    static constexpr int32_t kModeFinalMission = 2;
    // Dropship and UFO areas are kept in signed bytes: a level map may be at most this many tiles a side.
    static constexpr int32_t kMaxMapSide = 127;
    // The most placements one slot keeps; a map's choice weighs every pair of two slots' placements.
    static constexpr std::size_t kMaxPlacements = 1024;

    CMapLayout() = default;
    virtual ~CMapLayout() = default;

    // An empty extension point taking one pointer; neither this layout nor the loader gives it a body.
    virtual void Extension(void* /*context*/) {}
    // Reads the spawn points of the level map's element; the plain layout keeps none.
    virtual void ReadSpawnPoints(const TiXmlElement& /*mapElement*/) {}

    // Reads "assets/maps/" + name + ".xml" into the slots, the size and the counts, then its spawn points.
    // False, keeping what the layout held, when the file cannot be read, has no "levelmap" element, or
    // its width or height is missing, not above 0 or above kMaxMapSide (logged).
    bool LoadLevelMap(const KW50::str& name);
    // Empties the slots, stores the size, clears the counts and creates the slots of mapMode.
    void ResetLayers(int32_t mapWidth, int32_t mapHeight);

    std::vector<tSlot> layerSlots;
    int32_t width = 0;
    int32_t height = 0;
    // The tile-object definition that fills ground cells left empty.
    KW50::str defaultSpectre;
    // -1 when the level map gives no number.
    int32_t numberOfCivilians = -1;
    int32_t numberOfFriendlyAI = -1;
    int32_t turnsBeforeRavagerSpawn = 0;
    int32_t mapMode = kModeUfoSite;
};

extern template class CMapLayout<tSubmapBase>;

} // namespace Skarvelans
