#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <map>

namespace Skarvelans
{

// One state of a tile object ("default", "damaged", "destroyed", "open", ...): what to draw and how the
// object stands in the way of movement, sight and bullets, what it does when hit, and its sounds. A value
// record; each definition keeps its own copies.
struct tSpectreState
{
    // Orientations: 0 covers the whole tile, 1 to 4 one side, 5 to 8 one corner.
    static constexpr int32_t kWallNone = 0;
    static constexpr int32_t kWallPassableSoldiers = 1;
    static constexpr int32_t kWallCrushing = 2;
    static constexpr int32_t kWallCrushingHeavy = 3;
    static constexpr int32_t kWallTall = 4;

    int32_t pivotX = 0;
    int32_t pivotY = 0;
    KW50::str image;
    KW50::str overlayImage;
    KW50::str name;
    // Animation name to asset name; "main" is played by default.
    std::map<KW50::str, KW50::str> anims;
    bool isAnimated = false;
    int32_t orientation = 0;
    int32_t pathScore = 1;
    float visibilityScore = 1.0f;
    float bulletScore = 1.0f;
    float sortPoint = 0.5f;
    int32_t hp = 0;
    bool hasStairs = false;
    KW50::str coverAnimName;
    bool isCover = false;
    int32_t wallType = kWallNone;
    bool isVaultable = false;
    bool isCollapsibleTile = false;
    bool isWindow = false;
    bool isCrushableGrass = false;
    bool isFlammable = false;
    bool isExplosive = false;
    float explosionRadius = 0.0f;
    int32_t explosionDamage = 0;
    bool isLamp = false;
    float lightRadius = 1.0f;
    bool transparentWithoutUnit = false;
    bool transparentWithUnit = false;
    bool isRecoverable = false;
    KW50::str recoverItemString;
    int32_t recoverAurelite = 0;
    int32_t recoverAlienAlloys = 0;
    KW50::str footstepsSound;
    KW50::str destructionSound;
    // Read for the state named "open" only.
    KW50::str doorSound;
    bool isPowerCore = false;
    bool isBasePowerUnit = false;
    bool isKeyProp = false;
    bool isOverlay = false;
    bool damageOnRavager = false;
    bool finalMissionBarrier = false;
    bool isUFOHull = false;
    bool isUFODoor = false;
    bool isUFONeverHide = false;
    bool isAutocloseDoor = false;
    bool isPlayerOnlyDoor = false;
    int32_t objectTypePreset = 0;
};

// The stairs link of a definition: the tile (relative to the object) and level from which the stairs are
// entered, where they lead, and the movement score of the step. Stored in bytes.
struct tStairs
{
    uint8_t fromLevel = 0;
    uint8_t fromX = 0;
    uint8_t fromY = 0;
    uint8_t toLevel = 1;
    uint8_t toX = 2;
    uint8_t toY = 0;
    uint8_t pathScore = 4;
};

// The widest and deepest footprint of a tile object, in tiles.
inline constexpr int32_t kMaxFootprintSide = 32;

// A tile-object definition: the footprint in tiles, the stairs link and the named states of everything
// that stands on the battle map and is not a unit. Made only by the definition cache, which owns it;
// after loading only a state's sort point changes.
class CSpectre
{
public:
    CSpectre(const KW50::str& id, const KW50::str& fileName, int32_t width, int32_t height);

    // The state of the name, or null; an empty name means the default state.
    const tSpectreState* GetState(const KW50::str& stateName) const;
    const tSpectreState* GetDefaultState() const;
    // Stores a copy under the name (replacing an earlier one); the first name stored becomes the default.
    void AddState(const KW50::str& stateName, const tSpectreState& state);
    // Adds the "damaged" and "destroyed" states a file leaves out and settles the default state name.
    void CompleteStates();
    // The one change after loading: a placed overlay or inside-only floor moves the draw-order point of its
    // state, for every sprite of the definition. False when the state does not exist.
    bool SetStateSortPoint(const KW50::str& stateName, float sortPoint);

    const KW50::str& GetId() const { return m_id; }
    const KW50::str& GetFileName() const { return m_fileName; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    const KW50::str& GetDefaultStateName() const { return m_defaultStateName; }
    const std::map<KW50::str, tSpectreState>& GetStates() const { return m_states; }
    // Changes whenever a state is stored, and differs between any two definitions: a state looked up by
    // name stays valid while the definition and its revision stay.
    uint64_t GetStatesRevision() const { return m_statesRevision; }

    tStairs stairs;

private:
    KW50::str m_id;
    int32_t m_width;
    int32_t m_height;
    KW50::str m_fileName;
    KW50::str m_defaultStateName;
    std::map<KW50::str, tSpectreState> m_states;
    uint64_t m_statesRevision = 0;
};

} // namespace Skarvelans
