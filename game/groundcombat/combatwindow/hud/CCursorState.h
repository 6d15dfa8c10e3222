#pragma once

#include "engine/foundation/TPoint.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace KW50
{
class TTextSprite;
class TTexture;
struct TColor;
struct TDrawSpec;
} // namespace KW50

namespace Skarvelans
{

class CBattleMap;
class CTileSprite;

// The tactical cursor over the battle map: the marker on the tile under the mouse (a circle for a
// character, a 3 x 3 square for a vehicle or an area attack; neutral, friendly or enemy), the crosshair over
// a target, the three texts beside it (action points, hit chance or healing, health), the accuracy tiles
// along the line of fire with their loss labels and the objects that stop the shot tinted red, and the
// tiles of a blast's area. The player's side owns it and says what it shows; the marks are tile sprites
// placed on the battle map and drawn with it, the texts are drawn by the side through DrawTexts.
// Built on the battle loader thread with the player's side; everything else runs on the main thread.
// The operations are virtual so that tests of the side may record them instead.
class CCursorState
{
public:
    // Marker shapes.
    static constexpr uint8_t kShapeCircle = 0;
    static constexpr uint8_t kShapeSquare = 1;
    // Crosshair kinds.
    static constexpr int32_t kCrosshairFire = 0;
    static constexpr int32_t kCrosshairBurst = 1;
    static constexpr int32_t kCrosshairMelee = 2;
    static constexpr int32_t kCrosshairHeal = 3;
    static constexpr int32_t kCrosshairGrenade = 4;
    static constexpr int32_t kCrosshairExplosive = 5;
    static constexpr int32_t kCrosshairInvalid = 6;
    // The fire crosshairs come in four sizes.
    static constexpr int32_t kSizeCount = 4;
    // The single crosshairs: a valid and an invalid one for each of burst, melee, heal, grenade and
    // explosive, then the invalid-target one.
    static constexpr int32_t kSingleCrosshairCount = 11;
    static constexpr int32_t kInvalidTargetCrosshair = 10;
    // The ten markers of a level, in this order.
    enum eMarker : int32_t
    {
        kCircleNeutral,
        kCircleEnemy,
        kCircleFriendly,
        kRaisedCircleEnemy,
        kRaisedCircleFriendly,
        kSquareNeutral,
        kSquareEnemy,
        kSquareFriendly,
        kRaisedSquareEnemy,
        kRaisedSquareFriendly,
        kMarkerCount
    };
    // Drawing depths above the map's base depth.
    static constexpr int32_t kTileDepth = 1;
    static constexpr int32_t kGroundMarkerDepth = 3;
    static constexpr int32_t kRaisedDepth = 11;
    static constexpr int32_t kUnseenMarkerDepth = 120;

    // One tile of an attack's damage area.
    struct tAreaTile
    {
        int32_t level = 0;
        KW50::TPoint tile;
    };
    // One point of a line of fire: its sub-tile (three per tile each way), what lets the shot pass there
    // (0 or less: the line is stopped) and what is left of the accuracy (1.0: undiminished).
    struct tTracePoint
    {
        int32_t level = 0;
        int32_t subX = 0;
        int32_t subY = 0;
        float pass = 1.0f;
        float remaining = 1.0f;
    };
    // The markers of one level.
    struct tLevelMarkers
    {
        std::array<std::shared_ptr<CTileSprite>, kMarkerCount> sprites;
    };

    // Builds the markers of every level of the map, the crosshairs and the texts, all hidden but the
    // markers. Without a map nothing is built (a cursor that shows nothing).
    explicit CCursorState(CBattleMap* battleMap = nullptr);
    CCursorState(const CCursorState&) = delete;
    CCursorState& operator=(const CCursorState&) = delete;
    // Takes every sprite off the map.
    virtual ~CCursorState();

    // --- markers ---
    // The highest level whose marker shows (the viewed level), then the marker moves to the tile under the
    // mouse; a level the map lacks is ignored.
    virtual void SetMarkerLevel(int32_t level);
    // Puts the markers on the tile of every level: on a unit's tile, with its shape and side, when the cell
    // is seen and a unit stands there (a vehicle other than the selected unit is marked on its own tile).
    virtual void MoveMarkers(int32_t level, const KW50::TPoint& tile);
    // MoveMarkers, remembering where.
    void PlaceMarkers(int32_t level, const KW50::TPoint& tile);
    // Shows the marker of the shape and side on every level up to the viewed one, or hides them all.
    virtual void ShowMarkers(bool shown);

    // --- crosshairs ---
    // The crosshair of the kind (fire of the size, burst, melee, heal, grenade, explosive or invalid
    // target), valid or not, and the texts; hiding it also clears the line of fire's labels and tints.
    virtual void ShowCrosshair(bool visible, bool valid, int32_t sizeIndex, int32_t kind);
    // Every crosshair on the tile of the level, shifted by the offset; the texts follow.
    void MoveCrosshairs(const KW50::TPoint& tile, int32_t level, int32_t offsetX, int32_t offsetY);
    // The crosshair on a tile of the level: on an object at the offset from the object's screen position,
    // or on the tile itself.
    virtual void PlaceCrosshair(int32_t level, const KW50::TPoint& tile, bool onObject,
                                const KW50::TPoint& offset);
    // Hides every crosshair but the last four (those that say a shot cannot be made).
    virtual void HideFixedCrosshairs();
    // The height in pixels of the first crosshair's picture (0 without one).
    virtual int32_t GetCrosshairHeight() const;

    // --- texts ---
    // A negative value empties each. Action points show red when the selected unit has fewer.
    virtual void SetTimeUnits(int32_t cost);
    // A hit chance (red at or below the configured lowest chance, with " x shots" for a burst) or the hit
    // points a medical kit restores.
    virtual void SetAccuracy(int32_t value, bool isHit, int32_t shots);
    virtual void SetHealth(int32_t current, int32_t maximum);
    // The hit points a medkit restores and, for a patient (before >= 0), its hit points before and after.
    virtual void SetHealPreview(int32_t gain, int32_t before, int32_t after);
    // Draws the texts and the loss labels with the draw settings given.
    virtual void DrawTexts(const KW50::TDrawSpec& spec);

    // --- line of fire ---
    // An accuracy tile per point (beyond the range, or where the accuracy drops, the "reduced" picture;
    // where the line stops the "blocked" one), a loss label where the accuracy is below 1.0 and the objects
    // that stop the line at its worst point tinted red.
    void ShowLineOfFire(const std::vector<tTracePoint>& trace, int32_t range, const KW50::TPoint& shooterTile);
    // The line of fire of a shot from the middle of the shooter's tile to the middle of the target tile,
    // traced through the battle's sight grid.
    virtual void ShowAccuracyTrace(int32_t level, const KW50::TPoint& from, const KW50::TPoint& to,
                                   int32_t range);
    // Tints the unit standing on the cell, which stops the shot, with the other blockers.
    virtual void MarkBlockingCell(int32_t level, const KW50::TPoint& cell);
    // Clears the loss labels and the tints and hides the accuracy tiles.
    virtual void ClearTrace();
    // Hides the crosshair and the texts, clears the line of fire and hides the area tiles.
    virtual void ResetAimDisplay();

    // --- area tiles ---
    // Marks the area's tiles, replacing the former marks; an empty area hides them.
    virtual void MarkAreaTiles(const std::vector<tAreaTile>& tiles);
    virtual void HideAreaTiles();
    virtual bool IsAreaTile(int32_t level, const KW50::TPoint& tile) const;

    // The marker's shape when no unit is under the mouse: a square while a vehicle is selected.
    uint8_t defaultShape = kShapeCircle;
    // The tile marks stay hidden while the mouse moves (the cursor hides them itself).
    uint8_t marksHidden = 0;

    CBattleMap* map = nullptr;
    std::vector<tLevelMarkers> levelMarkers;
    std::array<std::shared_ptr<CTileSprite>, kSizeCount> fireCrosshairs;
    std::array<std::shared_ptr<CTileSprite>, kSizeCount> fireCrosshairsBlack;
    std::array<std::shared_ptr<CTileSprite>, kSingleCrosshairCount> singleCrosshairs;
    std::shared_ptr<KW50::TTextSprite> tuText;
    std::shared_ptr<KW50::TTextSprite> accuracyText;
    std::shared_ptr<KW50::TTextSprite> healthText;
    std::vector<std::shared_ptr<KW50::TTextSprite>> lossLabels;
    std::vector<std::shared_ptr<CTileSprite>> lineTiles;
    std::vector<std::shared_ptr<CTileSprite>> areaTiles;
    // Held weakly: a wall may be destroyed while it is tinted.
    std::vector<std::weak_ptr<CTileSprite>> tintedObjects;
    int32_t markerLevel = 0;
    int32_t markerX = 0;
    int32_t markerY = 0;
    uint8_t markersShown = 0;
    int32_t accuracyValue = -1;
    uint8_t accuracyIsHit = 0;
    int32_t tuCost = -1;
    uint8_t markerShape = kShapeCircle;
    int32_t markerLevelLimit = 0;
    uint8_t unitUnderMouse = 0;
    uint8_t unitIsEnemy = 0;
    // How many of areaTiles are in use.
    size_t areaTileCount = 0;

private:
    // Every crosshair sprite in order: the fire ones, the black fire ones, then the singles.
    std::vector<CTileSprite*> AllCrosshairs() const;
    void PlaceTexts();
    // The text wrapped in the cursor's black outline.
    static void SetOutlinedText(KW50::TTextSprite& sprite, const char* text);
    // Gives the tinted objects their colour back and forgets them.
    void ClearTints();
    void Tint(const std::shared_ptr<CTileSprite>& sprite);
    // A pool sprite showing the picture on the tile, made when the pool is short.
    CTileSprite* PoolSprite(std::vector<std::shared_ptr<CTileSprite>>& pool, size_t index, int32_t level,
                            const KW50::TPoint& tile, const std::shared_ptr<KW50::TTexture>& picture);
    // Tints the map objects of the point's tile that stop the line in the point's sub-tile.
    void TintBlockers(const tTracePoint& point);

    std::shared_ptr<KW50::TTexture> m_propPicture;
    std::shared_ptr<KW50::TTexture> m_blockPicture;
    std::shared_ptr<KW50::TTexture> m_emptyPicture;
    std::shared_ptr<KW50::TTexture> m_areaPicture;
};

} // namespace Skarvelans
