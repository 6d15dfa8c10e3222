#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "engine/render/TAnimatedSprite.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
class TAnimatedTexture;
class TTexture;
} // namespace KW50

namespace Skarvelans
{

class CBattleMap;
class COverlaySprite;
class CSpectre;
class SaveFile;
struct tSpectreState;

// What a caller does with a tile sprite's current image (units write text into theirs).
class ITileImageVisitor
{
public:
    virtual ~ITileImageVisitor() = default;
    virtual void Apply(int32_t i1, int32_t i2, float f1, float f2,
                       const std::shared_ptr<KW50::TTexture>& image) = 0;
};

// A sprite's mark that it leaves the map when its animation ends. Setting it raises a serial that the
// map's per-frame step watches, so that the step also looks at a sprite that was placed before it got the
// mark. Reads as the plain 0 or 1.
class tRemoveWhenAnimationEnds
{
public:
    operator uint8_t() const { return m_value; }
    tRemoveWhenAnimationEnds& operator=(uint8_t value)
    {
        m_value = value;
        s_serial.fetch_add(1, std::memory_order_relaxed);
        return *this;
    }
    static uint32_t GetSerial() { return s_serial.load(std::memory_order_relaxed); }

private:
    uint8_t m_value = 0;
    // Atomic: the battle loader thread makes sprites while the main thread may update the map.
    static inline std::atomic<uint32_t> s_serial{0};
};

// One object standing on the battle map: a floor, a wall, a door, a prop, or a sprite that other battle
// code places there (items, units, effects, cursor marks). It knows its tile, level and draw layer, its
// tile-object definition with the state it is in, its hit points and light level, and what the player has
// seen of it: while the player's units see it (its state is in view) the seen state follows the actual
// one; out of view the player keeps seeing the state it had when it left. Images always follow the seen
// state. Always held through shared handles (the map's cells and layers, units, effects).
class CTileSprite : public KW50::TAnimatedSprite
{
public:
    // Who placed the sprite.
    static constexpr int32_t kKindMapTile = 0;
    static constexpr int32_t kKindEffect = 4;
    static constexpr int32_t kKindCursor = 6;
    // Where a save's record gained the seen state, the live flags and the pending overlay operation.
    static constexpr int32_t kSeenStateSaveVersion = 48;
    // What pendingOverlayOp asks for when the sprite next comes into view.
    static constexpr int32_t kOverlayNone = 0;
    static constexpr int32_t kOverlayMake = 1;
    static constexpr int32_t kOverlayRemove = 2;
    // Draw layers of the child sprites.
    static constexpr int32_t kDamagedDecalLayer = 101;
    static constexpr int32_t kDestroyedDecalLayer = 102;
    static constexpr int32_t kOverlayLayer = 105;

    static TClassId ClassId() { return reinterpret_cast<TClassId>(&CTileSprite::ClassId); }

    CTileSprite(int32_t layer, int32_t spriteKind);
    // Takes a lamp's light out of the combat window.
    ~CTileSprite() override;

    const char* GetClassName() const override { return "CTileSprite"; }
    bool IsKindOf(TClassId id) const override { return id == ClassId() || TAnimatedSprite::IsKindOf(id); }
    bool IsA(TClassId id) const override { return IsKindOf(id); }

    // The remaining fields of a saved record whose definition name was read by the caller (definition is
    // null for a bare sprite or a definition that no longer exists). Null, with a log line, when the
    // record is cut short.
    static std::shared_ptr<CTileSprite> Load(CBattleMap* onMap, CSpectre* spectre, SaveFile& file);
    // A whole saved record: the definition name, checked and looked up in the definition cache, then
    // Load. A name that finds no definition gives a sprite without one.
    static std::shared_ptr<CTileSprite> LoadRecord(CBattleMap* onMap, SaveFile& file);
    void Save(SaveFile& file) const;

    // --- state and images ---
    // Switches to the definition of the name (cache lookup), moving a lamp's light along.
    bool SetSpectre(const KW50::str& name);
    // Switches the actual state; the images change only while the state is in view.
    bool SetState(const KW50::str& name);
    // 0: the actual state; 1: the state the player sees.
    KW50::str GetStateName(int32_t index) const;
    // The state the player last saw (null without definition or when the definition lacks it), kept from
    // the last call while the definition, its states and the state's name stay: the light passes ask for
    // it on every cell they touch, the cover sums on every cell they add up. Game thread only (it writes the
    // kept answer).
    const tSpectreState* SeenStateKept() const;
    // The same for the actual state, which the sight and blocking tests ask for on every tile.
    const tSpectreState* ActualStateKept() const;
    void SetStateInView(bool inView);
    bool IsStateInView() const { return stateLive[1] != 0; }
    // Takes the image, pivot and animation names of the seen state; false when the state is missing.
    bool ApplySeenState();
    // Asks the combat window to update every tile under the sprite.
    void RefreshFootprintTiles();
    std::shared_ptr<KW50::TTexture> GetCurrentImage() const { return GetImage(); }
    bool ApplyToCurrentImage(ITileImageVisitor& visitor, int32_t i1, int32_t i2, float f1, float f2);
    // Registers the light of a lamp state with the combat window, or takes it out; other states do nothing.
    void RegisterLight(const tSpectreState* state);
    void UnregisterLight(const tSpectreState* state);
    // The hit points of the states "default" and "damaged" together (a missing state counts 0).
    int32_t ComputeMaxHitPoints() const;

    // --- damage, decals and overlays ---
    // Takes the damage off the hit points, moving the state through "damaged" to "destroyed"; answers the
    // damage the sprite could not take (all of it once the hit points are gone).
    int32_t ApplyDamage(int32_t damage);
    // Destroys the sprite without changing its pictures (a collapsing floor takes it down with it).
    void MarkDestroyed();
    // The state's own damage decal, or a configured ground decal for a floor of level 0.
    void AddDamagedDecal();
    void AddDestroyedDecal();
    // A decal at the layer; one already at that layer stays, one at another layer is replaced.
    void SetDecal(int32_t layer, const KW50::str& imageName);
    // The default state of the definition of the name laid over the sprite; made when the sprite next
    // comes into view when it is out of view now.
    void SetOverlay(const KW50::str& definitionName);
    void RemoveOverlay();
    // The configured prop-destruction animation once on every tile under the sprite.
    void SpawnDestructionEffect();
    // A child sprite drawn with the sprite, children in layer order.
    void AttachChild(const std::shared_ptr<KW50::TSprite>& child);

    // --- position and layer ---
    void SetTilePosition(int32_t onLevel, int32_t x, int32_t y);
    // Unregisters from the map, moves, registers again.
    void MoveToTile(int32_t onLevel, const KW50::TPoint& to);
    // Places the sprite at a screen point, moving it to the tile under the point.
    void SetScreenPosition(const KW50::TVec2& point);
    void SetLayer(int32_t layer);
    // Sets the actual state's sort point (shared by every sprite of the definition), 0 to 1.
    void SetSortPoint(float sortPoint);

    // --- visibility, light and drawing ---
    // Whether the player sees the sprite's tile: floors stay shown and only darken, others hide.
    void SetVisible(bool visible);
    void SetBrightness(float brightness);
    // Culls against the view and draws with the light level; false when nothing was drawn.
    bool Draw(const KW50::TRect& view, const KW50::TDrawSpec& parentParams, int32_t target);
    // Whether a screen rectangle shows in the view, as the draw's culling decides it.
    static bool IsInView(const KW50::TRect& rect, const KW50::TRect& view);
    // A still sprite (no animated image) with culling on can be left out of a draw by its screen
    // rectangle alone. Whenever that rectangle changes or the image turns animated or still, the sprite
    // tells its map, so that the cache of those rectangles of its draw layer is made again.
    bool IsCulledByRectAlone() const { return cull != 0 && !GetAnimation(); }
    // Whether the map's per-frame step has anything to do for the sprite: a removal to check or an
    // animation to advance.
    bool HasFrameStep() const { return removeWhenAnimationEnds != 0 || HoldsAnimation(); }
    // Starts loading what the map's per-frame step of the sprite reads.
    void PrefetchFrameStep() const
    {
        __builtin_prefetch(&removeWhenAnimationEnds);
        PrefetchAnimationStep();
    }
    // Starts loading the part of the sprite that its draw reads, for a caller about to draw many.
    void PrefetchDraw() const
    {
        constexpr ptrdiff_t kCacheLine = 64;
        const auto* first = reinterpret_cast<const char*>(this);
        const auto* last = reinterpret_cast<const char*>(&lightLevel);
        for (const char* line = first; line <= last; line += kCacheLine)
            __builtin_prefetch(line);
        __builtin_prefetch(last);
    }
    // Tells the map when the image turns animated or still.
    void SetImage(const std::shared_ptr<KW50::TTexture>& image) override;
    using KW50::TAnimatedSprite::Draw;
    bool IsFloor() const;

    // --- animations of the seen state ---
    // A sprite that held no animation and now holds one is new work for the map's per-frame step, which
    // the map is told of; a restart of one held changes nothing there.
    bool PlayAnimation(const KW50::str& name);
    bool PlayNamedAnimation(const KW50::str& name);
    bool LoadAnimation(const KW50::str& name);
    std::shared_ptr<KW50::TAnimatedTexture> GetAnimation(const KW50::str& name);
    bool IsAnimationLoadFinished(const KW50::str& name) const;
    bool IsAnimationLoading(const KW50::str& name) const;
    void StopAnimation();
    using KW50::TAnimatedSprite::GetAnimation;

    // The rectangle of the current image in its atlas page.
    KW50::TRect sourceRect;
    tRemoveWhenAnimationEnds removeWhenAnimationEnds;
    CBattleMap* map = nullptr;
    int32_t kind;
    // The player currently sees the sprite's tile.
    uint8_t seen = 1;
    // 0 while an interior area hides the sprite.
    uint8_t notCutAway = 1;
    int32_t level = 0;
    KW50::TPoint tile;
    // Pixels added to the projected position.
    KW50::TPoint drawOffset;
    KW50::TVec2 screenPos;
    KW50::TRect screenRect;
    // Set before the sprite is placed and left so: the map's draw caches it.
    uint8_t cull = 0;
    float lightLevel = 1.0f;
    float targetLightLevel = 1.0f;
    // Kept for the creator; null after a load.
    void* userData = nullptr;
    CSpectre* definition = nullptr;
    KW50::str animationName;
    // The draw order's visit stamp.
    int32_t sortStamp = 0;
    // The seen state's animations by name; loaded on first use.
    std::map<KW50::str, std::shared_ptr<KW50::TAnimatedTexture>> animations;
    int32_t hitPoints = 0;
    int32_t maxHitPoints = 1;
    // The map's damage-pass serial of the last area pass that damaged the sprite.
    int32_t damagePassStamp = 0;
    uint8_t destroyed = 0;
    // The sprite's identity in the sight grid where it blocks a sub-tile: handed out by the combat window
    // on first use, from the counter of its whole-tile stamps; 0 until then.
    uint32_t blockerSerial = 0;
    // [0] the actual state, [1] the state the player last saw; empty is the default state.
    std::array<KW50::str, 2> stateNames;
    // [1]: the player sees the actual state. [0] is kept in saves only.
    std::array<uint8_t, 2> stateLive{0, 0};
    std::shared_ptr<COverlaySprite> decal;
    std::shared_ptr<COverlaySprite> overlay;
    KW50::str overlayName;
    int32_t pendingOverlayOp = kOverlayNone;
    // One of an interior's inside-only floor sprites.
    uint8_t insideOnly = 0;

private:
    // What the map's cache of its layer's rectangles reads of the sprite changed.
    void NoteShapeChanged();
    std::shared_ptr<CTileSprite> Handle();
    // The tiles under the sprite: the anchor alone for a sprite without definition or of one tile, else
    // the footprint clipped to the map (none without a map).
    std::vector<KW50::TPoint> FootprintTiles() const;
    // Makes the named overlay now, whether in view or not; false when its definition or state is missing.
    bool MakeOverlay(const KW50::str& definitionName);
    const tSpectreState* SeenState() const;
    // A state looked up by name, with what it was looked up for.
    struct tKeptState
    {
        const CSpectre* of = nullptr;
        uint64_t revision = 0;
        KW50::str name;
        const tSpectreState* state = nullptr;

        const tSpectreState* Resolve(const CSpectre& definition, const KW50::str& stateName);
    };
    mutable tKeptState keptSeenState;
    mutable tKeptState keptActualState;
    // The screen rectangle from the draw position and an origin.
    void UpdateScreenRect(const KW50::TVec2& origin);
    // Sets the draw position from screenPos and drawOffset.
    void UpdateDrawPosition();
    // Loads an animation entry: the seen state's path for the name plus the suffix.
    std::shared_ptr<KW50::TAnimatedTexture> FetchAnimation(const KW50::str& name, const char* suffix,
                                                           bool loadNow) const;
    // The seen state's path of an animation, for messages.
    KW50::str AnimationPath(const KW50::str& name) const;
};

// A sprite of a tile-object definition, in its default state, registered on the map when one is given.
std::shared_ptr<CTileSprite> CreateTileSprite(CBattleMap* map, void* userData, CSpectre* definition,
                                              int32_t kind, int32_t layer, int32_t level,
                                              const KW50::TPoint& tile, bool cull);
// A sprite without definition showing the texture.
std::shared_ptr<CTileSprite> CreateBareTileSprite(CBattleMap* map, int32_t kind, int32_t layer, int32_t level,
                                                  const KW50::TPoint& tile, bool cull,
                                                  const std::shared_ptr<KW50::TTexture>& texture);

} // namespace Skarvelans
