#pragma once

#include "engine/foundation/TMersenneTwister.h"
#include "engine/foundation/TMutex.h"
#include "engine/foundation/TPoint.h"
#include "engine/foundation/TRect.h"
#include "engine/foundation/TVec2.h"
#include "engine/foundation/str.h"
#include "engine/render/TDrawSpec.h"
#include "engine/ui/TWindow.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/combatwindow/LevelSetup.h"
#include "game/groundcombat/controller/CSoundLoop.h"
#include "game/groundcombat/controller/CombatWindowInterface.h"
#include "game/groundcombat/controller/FireSound.h"
#include "game/groundcombat/controller/GetTilesetName.h"
#include "game/groundcombat/controller/Singleton.h"
#include "game/groundcombat/map/LevelField.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace KW50
{
class TAnimatedSprite;
class TAnimatedTexture;
class TKeyFramedAnimation;
} // namespace KW50

namespace Skarvelans
{

class AIBlackboard;
class CAIControl;
class Ammo;
class CArmourManager;
class CBattleMap;
class CClipItem;
class CCorpseManager;
class CGasTypeManager;
class CMoraleManager;
class CMovementGrid;
class CPlayerControl;
class CSpectreContainer;
class CTileMapContainer;
class CVehicleProps;
class CVehicleWeaponManager;
class CWeapon;
class CWeaponManager;
class CTileSprite;
class CVisionGrid;
class Equipable;
class ICharacter;
class ICombatObject;
class IGameObject;
class IItem;
class COtherItem;
class CReactionFireWnd;
class CRootGameObject;
class CThrowableAmmo;
class MissionLog;
class SaveFile;
class Soldier;
class TCustomCursor;
struct tBlockingObject;
struct tSightTraceStep;
struct tSubTileBlock;
struct tUnitInDamageArea;
struct tVolley;

// The window that is the battlefield, and the one place every part of ground combat reaches the battle
// through. It owns what the battle shares between threads: the flag that says its loader thread is still
// building the battle, the mutex that thread holds while it touches the renderer, and the battle's random
// generator. The services of the battle are declared here for the map, unit and weapon code that calls
// them.
class CCombatWindow : public KW50::TWindow,
                      public Singleton<CCombatWindow>,
                      public CombatWindowInterface,
                      public SoldierEquipView::Interface
{
public:
    // Registers with the game shell as the battle window for as long as it lives.
    CCombatWindow();
    ~CCombatWindow() override;

    // The battle's window, or null (the shell's registration answers the same window).
    using Singleton<CCombatWindow>::GetInstance;

    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // The shell's view of the battle while it loads.
    bool IsLoading() const override { return loadingInBackground.load(); }
    KW50::TMutex& GetBattleMutex() override { return battleMutex; }

    // Every random draw of the battle except the AI's.
    KW50::TMersenneTwister& GetRandom() { return m_random; }
    // Fixes the seed of every battle window made from here on, so that a battle repeats draw for draw: the
    // platform's generator (which seeds this window's generator and the run-time one, and serves the AI's
    // own draws) is reseeded with it when the window is made, the map choice takes it instead of the tick
    // count and the AI's generator instead of the calendar time. Nothing (the default) leaves every battle
    // seeded from the clocks. For tests.
    static void FixSeed(std::optional<uint32_t> seed);
    static std::optional<uint32_t> GetFixedSeed();

    // --- Tiles, sight and light ---
    // Rewrites the movement and sight data of one tile from the objects standing there now.
    virtual void UpdateTile(int32_t level, const KW50::TPoint& tile);
    // Rewrites the smoke of the tile's sub-tiles.
    virtual void UpdateTileGas(int32_t x, int32_t y, int32_t level);
    // Whether a gas has ever given a sub-tile a cloud factor above 1 (a gas that eases sight): until then no
    // line traced through the clouds comes out above the same line traced without them.
    bool HasCloudRaisedSight() const { return m_cloudRaisedSight; }
    // Queues the tiles under a tile sprite for the frame's changed-tile step.
    virtual void AddChangedTiles(CTileSprite* sprite);
    // Queues a rectangle of tiles whose sight a side must recompute.
    virtual void AddVisionDirtyRect(const KW50::TRect& rect, int32_t aiUnitKind, bool playerSide);
    // Queues the area that a light of the radius around the tile touches (night battles only).
    virtual void AddLightDirtyArea(const KW50::TPoint& tile, int32_t level, int32_t radius);
    // Stores the unit (or none) as the occupant of the nine sub-tiles of the tile (column, row).
    virtual void SetVisionOccupant(int32_t row, int32_t column, int32_t level, ICombatObject* unit);
    // Whether the unit's side knows the sub-tile: false off the vision grid, true without a unit; civilian
    // and friendly AI units know every sub-tile.
    virtual bool IsSubCellKnown(const ICombatObject* unit, int32_t level, int32_t row, int32_t column);
    CVisionGrid* GetVisionGrid() const { return visionGrid.get(); }
    // Stamps every sub-tile of the scanned level that a viewer in the middle of the tile on viewerLevel
    // sees within the radius (tiles), looking along the angle (degrees) with the cone; false, stamping
    // nothing, without a vision grid or for a tile or level off it.
    bool ComputeAllRoundView(const KW50::TPoint& tile, int32_t radius, int32_t scannedLevel, int32_t angle,
                             int32_t cone, int32_t viewerLevel, int32_t viewerInteriorId);
    // The square of tiles of the radius around the tile (right and bottom excluded), and a rectangle
    // clamped to the map (empty without a map).
    static KW50::TRect GetTileRect(const KW50::TPoint& tile, int32_t radius);
    KW50::TRect ClampTileRect(const KW50::TRect& rect) const;
    // On a night map, marks the cells of the rectangle lit afresh: those that the lights reaching it light,
    // and those the vision side's units light with their view; nothing by day.
    virtual void RefreshSideLights(const KW50::TRect& rect, int32_t visionSide);
    // Refreshes what the player sees of the player's own units.
    virtual void RefreshPlayerUnitsView();
    // The share of sight that gets from one tile's centre to the other's.
    virtual float ComputeVisibility(const KW50::TPoint& from, int32_t fromLevel, const KW50::TPoint& to,
                                    int32_t toLevel, ICombatObject* observer);
    // Fills the nine sub-tile records of a tile from its objects; true when an object was taken into account.
    virtual bool TestTileBlocking(int32_t x, int32_t y, int32_t level, tSubTileBlock* block,
                                  bool skipUfoHull);
    // The same, also listing the objects met (the records' blockers index the list); true when it lists any.
    virtual bool TestTileBlockingPath(int32_t x, int32_t y, int32_t level, tSubTileBlock* block,
                                      std::vector<tBlockingObject>& objects);
    // Fills the nine records of a tile that holds no objects from the objects of the tiles around it;
    // answers how many neighbouring tiles contributed.
    virtual int32_t CountSurroundingTiles(int32_t x, int32_t y, int32_t level, tSubTileBlock* block);
    // Registers or moves the light of a fire or flare (keyed by the object) or of a lamp (keyed by the
    // sprite): one source per key. In a night battle that is not loading, the light is spread at once and
    // the area it reaches queued for every side's refresh.
    virtual void SetObjectLight(int32_t level, const KW50::TPoint& tile, float radius, IGameObject* object);
    virtual void SetTileSpriteLight(int32_t level, const KW50::TPoint& tile, float radius, CTileSprite* sprite);
    // Takes the light of the key away (queuing its area at night); false when the key has none.
    virtual bool RemoveObjectLight(IGameObject* object);
    virtual bool RemoveTileSpriteLight(CTileSprite* sprite);
    // Whether a fire or smoke object lies on the tile of the level or on one of its eight neighbours inside
    // the map; false for a level the map lacks.
    virtual bool IsFireNear(int32_t x, int32_t y, int32_t level);

    // The neighbour of a tile in a compass direction (0 up the rows, clockwise; -1 and 8 wrap once); false,
    // leaving out alone, when it lies off the map or there is no map.
    bool NeighbourTile(const KW50::TPoint& tile, int32_t direction, KW50::TPoint& out) const;

    // --- Doors ---
    // The first door of a door-zone cell that the unit may open: any door without a unit or with
    // ignoreExploration, for civilian and friendly units, or when the unit's side knows a sub-tile the door
    // covers; null when there is none.
    virtual std::shared_ptr<CTileSprite> FindOpenableDoor(int32_t level, const KW50::TPoint& tile,
                                                          ICombatObject* unit, bool ignoreExploration);
    // The openable door whose picture lies under the window point, searched in rings of up to two tiles
    // around the tile under it; null when there is none.
    virtual std::shared_ptr<CTileSprite> FindDoorUnderCursor(const KW50::TPoint& windowPoint,
                                                             ICombatObject* unit);
    // The tile next to (or at) the unit from which it opens the door, and the facing toward the door: the
    // cheapest turn, the earlier candidate on a tie; false when the door is not within reach.
    virtual bool FindDoorApproach(ICombatObject* unit, const CTileSprite& door, KW50::TPoint& tile,
                                  int32_t& facing);
    // Shuts the door (its "default" state) and marks the side that state faces closed in the door's anchor
    // cell of the movement grid.
    virtual void CloseDoor(CTileSprite& door);

    // --- Units ---
    // Every unit of the battle: the player's (soldiers and vehicles) in roster order, then the AI side's.
    virtual std::vector<ICombatObject*> GetAllUnits();
    // The index by which saved records name a unit: its place in the player's roster, else the number of
    // player units plus its place in the AI's roster; -1 for null or a unit in neither.
    virtual int32_t GetPlayerUnitIndex(const ICombatObject* unit);
    // The unit of such an index; null for a negative index or one past both rosters.
    virtual ICombatObject* GetUnitByIndex(int32_t index);
    // The out-of-action unit lying on the tile (player's soldiers first, then the AI's humans); units that
    // are carried or have left the battlefield are not found.
    virtual ICombatObject* GetDownedUnitAt(int32_t level, const KW50::TPoint& tile);
    // The unit whose sprite is anchored at the tile of the level, the AI's first; null when there is none.
    virtual ICombatObject* FindUnitAnchoredAt(int32_t level, const KW50::TPoint& tile);
    // The unit standing or lying on the tile of the level; null when there is none.
    virtual ICombatObject* GetUnitAt(int32_t level, const KW50::TPoint& tile);
    // Counts the units of every side again (after the map of a saved battle is read).
    virtual void CountUnits();

    // --- Camera and view ---
    // Centres the view on the map point, kept within the camera limits; the fire sounds follow a moved
    // view. Nothing while the camera is held (cameraFollowsShots clear).
    virtual void UpdateCamera(const KW50::TVec2& mapPoint);
    // UpdateCamera on the tile's point of the level.
    virtual void CenterOnTile(const KW50::TPoint& tile, int32_t level);
    // The map point at the middle of the part of the window the HUD leaves free.
    virtual KW50::TVec2 ScreenCentre() const;
    // The tile under a window point: searched on the viewed level and then on each level below it until
    // one has the point over a tile of the map. With clamp the viewed level answers, its tile clamped to the
    // map. False without a map, or without clamp when no level has the point over the map.
    bool ScreenToTile(bool clamp, const KW50::TPoint& windowPoint, KW50::TPoint& tile, int32_t& level) const;
    // The draw transform of the battlefield: unscaled, moved by the camera offset.
    KW50::TDrawSpec GetCameraTransform() const;
    // Keeps the camera on an effect while its animation plays: when the effects list was empty the camera
    // returns to the tile's point once every effect has ended. Nothing while the camera is held or
    // without a sprite.
    virtual void AddTimedEffect(const KW50::TPoint& tile, int32_t level,
                                const std::shared_ptr<KW50::TAnimatedSprite>& sprite);
    // Views the level (0 to the map's top level, only while viewEnabled): the HUD's level buttons up to
    // it pressed, the cursor on it, the map cut there when the roofs are off, and the interior areas the
    // player's units stand in cut there too.
    virtual void SetViewLevel(int32_t level);
    // The level above the viewed one, when the map has it, for the view and the units' areas.
    virtual void ViewLevelUp();
    // Cuts every interior area the player's characters look into at the level (only while viewEnabled).
    virtual void SetUnitAreasLevel(int32_t level);

    // --- Battle flow, items and sounds ---
    // The end test when a unit is put out of action: every alien out (outside the final mission) wins,
    // every unit of the player's out loses; either sets battleOver and answers true. An objective that
    // fixed the result (resultLocked) keeps won as it is.
    virtual bool CheckBattleOver();
    // Arms the end of the battle: the debriefing opens once the sprite's animation has stopped and the
    // seconds have passed. An empty sprite with no seconds changes nothing.
    virtual void SetEndSequence(const std::shared_ptr<KW50::TAnimatedSprite>& sprite, float seconds);
    // Queues a sound cue for the frame's PlayQueuedSounds: kind is the cue category, value the entry (for
    // tile objects 0 a plain hit, 1 damaged, 2 destroyed). Ignored while the queue is closed, for an empty
    // name, for a plain hit once something in the frame broke, and when the same record is queued already.
    virtual void QueueSound(int32_t kind, const KW50::str& cueName, int32_t value);
    // Lists a charge armed on the ground (kind 5 with a timer above 0, once); other items are passed over.
    virtual void AddArmedExplosive(IItem* item);
    // Takes the item off the armed list; nothing when it is not there.
    virtual void RemoveArmedExplosive(IItem* item);
    // Switches the final mission's barrier to "destroyed" once no base power unit is left intact.
    virtual void CheckFinalMissionBarrier();
    // The selected unit keeps no action points in reserve; its path preview and the HUD's reserve panel
    // show it. Nothing without a selected unit.
    virtual void ClearReserve();
    // The selected unit holds back the points of a snap, normal or aimed shot (the dearer of the two aimed
    // modes) or of a burst with the weapon of its first hand (a vehicle's weapon). A unit short of them, or
    // a burst of a weapon without one, gets the reason in the reserved-AP message and the HUD's reserve
    // buttons show its mode again; the reserve panel is refreshed in every case. Nothing without a
    // selected unit.
    virtual void ReserveSnapShot();
    virtual void ReserveNormalShot();
    virtual void ReserveAimedShot();
    virtual void ReserveBurst();

    // --- The falls of units ---
    // Tells the window's listeners that the unit of the sprite fell.
    virtual void NotifyListeners(const std::shared_ptr<CTileSprite>& unitSprite);
    // The target zone of an alien-base assault in tiles: left, top, width, height.
    std::array<uint8_t, 4> revealZone{};
    // Rectangles of tiles (right and bottom excluded) whose sight and light the window refreshes on a later
    // frame; the revealed map is queued here whole.
    std::vector<KW50::TRect> pendingTileRects;

    // --- Reaction fire and the reserve prompt ---
    // Opens the reaction-fire window (kept in reactionFireWnd) or closes it. When the script makes no such
    // window nothing stays open, and the next reaction tries again.
    virtual void ShowReactionFirePrompt(bool show);
    // Tells the player that the action would use the points reserved for the reserve kind (1 snap,
    // 2 normal, 3 aimed, 4 burst); nothing while the message is open or for another kind.
    virtual void ShowAPReservedPrompt(int32_t reserveKind);

    // Set from construction until the loader thread has built the battle; while it is set, the loader
    // thread takes battleMutex around every picture it loads (BattleMutexGuard).
    std::atomic<bool> loadingInBackground{true};
    // Recursive: the loader thread may take it again inside a hold.
    KW50::TMutex battleMutex;
    // How far loading has come, 0 to 1: the loader thread writes it, the main thread's loading screen
    // reads it.
    std::atomic<float> loadingProgress{0.0f};
    // The battle's names for the tilesets its rules single out; the numbers live beside the tileset names.
    static constexpr int32_t kTilesetAlienBase = Skarvelans::kTilesetAlienBase;
    static constexpr int32_t kTilesetFinalMission = Skarvelans::kTilesetFinalMission;
    static constexpr int32_t kTilesetBaseDefence = Skarvelans::kTilesetPlayerBase;
    // The battle tileset 0..10 of the mission being fought: 6 an alien base (always a night map), 7 the
    // player's base (always a day map), 8 and 9 towns, 10 the final mission.
    int32_t tilesetIndex = 0;
    // The battle's map and movement grid, made when a battle opens.
    std::unique_ptr<CBattleMap> battleMap;
    std::unique_ptr<CMovementGrid> movementGrid;
    // The battle's sight data in sub-tiles, made with the map.
    std::unique_ptr<CVisionGrid> visionGrid;
    // The current turn; one more after each AI turn.
    int32_t turnNumber = 1;
    // The battle has ended; the debriefing follows.
    uint8_t battleOver = 0;
    // The battle step and the units' fields of view are suspended (loading, the equipment view). The
    // battle loader thread writes it while the main thread reads it.
    std::atomic<uint8_t> frozen{0};
    // The player's side ended the battle by leaving the battlefield.
    uint8_t endedByPlayer = 0;
    // Charges armed on the ground, in the order armed; they go off when their turn comes.
    std::vector<IItem*> armedExplosives;
    // Thrown objects that go off at the end of the turn, first in first out.
    std::deque<std::shared_ptr<CThrowableAmmo>> turnEndObjects;
    // Sets off the first object of the turn-end list and takes it off; false when the list is empty.
    bool ExplodeNextTurnEndObject();
    // Set when a unit's equipment or shown ammunition changed; the HUD rebuilds its unit panel and clears it.
    uint8_t hudNeedsRefresh = 0;
    // How a walk into unexplored ground re-tests its remaining path: 1 after a number of steps, 2 after a
    // share of the explored steps in percent, any other value only at the stop point.
    int32_t wallsOnTheWayMode = 2;
    int32_t wallsOnTheWayCount = 5;
    int32_t wallsOnTheWayPercent = 60;
    // Whose turn it is: 0 the player's; orders given to units in any other phase are ignored.
    static constexpr int32_t kTurnPhasePlayer = 0;
    int32_t turnPhase = kTurnPhasePlayer;
    // The aliens move while the player watches: units out of the player's view act at once.
    uint8_t hiddenAlienMove = 0;
    // A shot is under way; walks stop at the next tile until it is over. The firing code sets and clears it.
    uint8_t shotInProgress = 0;
    // The camera follows shots: it is aimed at each shot and moves along with its leading projectile.
    uint8_t cameraFollowsShots = 1;
    // Set while the player places the squad before the first turn: hot keys and kneeling do nothing.
    uint8_t deploymentPhase = 0;
    // The zone the squad may be placed in while deploying, in tiles of level 0: left, top, width, height.
    // Columns left .. left + width - 2 and rows top + 1 .. top + height - 1 lie inside.
    std::array<uint8_t, 4> deployZone{};
    // Whether the level-0 tile lies inside the deployment zone.
    bool IsInDeployZone(const KW50::TPoint& tile) const;
    // The map level shown (the view's cut-away level).
    int32_t viewedLevel = 0;
    // The root of the battlefield objects, made with the window; released before the map goes.
    std::unique_ptr<CRootGameObject> objectTree;
    // The battle's statistics; null when none is kept.
    std::unique_ptr<MissionLog> missionLog;
    // Items that explosions took off the ground, kept until the battle goes.
    std::vector<std::unique_ptr<IItem>> destroyedItems;
    // Set while the window is being destroyed: objects that go with it call none of its services.
    uint8_t closing = 0;
    // Set when something exploded in the current frame.
    uint8_t explosionThisFrame = 0;
    // Set when the AI side moved the camera to a unit or the target of an attack.
    uint8_t cameraChanged = 0;
    // While set no unit may start moving.
    uint8_t stopMovement = 0;
    // The player confirmed that the next action may use reserved action points.
    uint8_t reservedAPConfirmed = 0;
    // Items taken out of play during the battle, kept until the battle goes.
    std::vector<std::unique_ptr<IItem>> discardedItems;
    // The open reaction-fire window; null while none is shown.
    CReactionFireWnd* reactionFireWnd = nullptr;
    // The looping sound of the fires and flares the player sees.
    FireSound fireSound;
    // The attacks of several projectiles whose impacts are still being collected; what is left when the
    // battle goes is freed with it.
    std::vector<std::unique_ptr<tVolley>> volleys;

    // --- The battle's start, end and save ---
    // One building of a defended base on the battle map: its base-grid cell, its tile rectangle, the
    // building objects standing at the start and the share of them destroyed.
    struct tBaseBuildingArea
    {
        int32_t column = 0;
        int32_t row = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t intactAtStart = 0;
        int32_t destroyedPercent = 0;
    };
    // The buildings of the base in a base defence, in the order the map choice placed them.
    std::vector<tBaseBuildingArea> baseBuildingAreas;
    // Tears the battle down at its end, before the window leaves the screen: a loader still running is
    // stopped first; then the music fades, the script's "GUIEventHandler" and the battle's globals are
    // cleared, and the battlefield, the sides, the catalogues, the grids, the mission log, the tile caches,
    // the battle cursor and the tileset atlas go.
    virtual void ShutdownBattle();

    // --- Battle save and load ---
    // Writes the battle in progress at the file's position (main thread); the battle's log then counts one
    // more save. A write that fails leaves the file bad, and the file's Close then keeps the previous
    // save: such a save is neither counted nor reported as saved.
    virtual void SaveBattle(SaveFile& file);
    // Reads the battle that SaveBattle wrote into this fresh window and rebuilds its data (the loader
    // thread, with frozen set): the mission log is invalidated, the grids, sides, objects and items are
    // read and re-linked, and the lists and counts that follow from the map are rebuilt. False, with a
    // "damaged save" log line, at the first read that fails, a count the file cannot hold, an item of an
    // unknown kind, a map the window cannot make or an area outside the map; the battle is then not to be
    // played. Reads any SaveFile, the memory copy of a campaign save among them.
    virtual bool LoadBattle(SaveFile& file);
    // The half of the load that touches scripts, windows, the HUD and sounds, run by the main thread once
    // LoadBattle has answered true: the deployment a saved battle returns to, the roof state, the HUD's
    // portraits, the music, the pointer and the window animations; frozen is cleared last.
    virtual void FinishBattleLoad();
    // The items lying on the map: a count, then each item's record; the cells are walked level by level,
    // row by row, column by column, each in the order of its item list, and items of kind 0 are left out.
    void SaveGroundItems(SaveFile& file) const;
    // Makes each saved item again, back on its tile, and lists armed charges; false at the first bad record.
    bool LoadGroundItems(SaveFile& file);
    // The six spawn lists: alien, civilian, friendly-AI, by alien id, drone and ravager tiles.
    void SaveSpawnTiles(SaveFile& file) const;
    bool LoadSpawnTiles(SaveFile& file);
    // The buildings of a defended base (six values each; the two counts are rebuilt after a load).
    void SaveBaseBuildingAreas(SaveFile& file) const;
    bool LoadBaseBuildingAreas(SaveFile& file);
    // The first frame's introduction tooltips were handled; a loaded battle does not show them again.
    uint8_t firstFrameDone = 0;
    // Set from the opening of the AI side's move window until it closes, clear during the player's turn;
    // it decides which side's moves draw reaction fire and whose fire suppresses. Saved with the battle.
    uint8_t aiTurnRunning = 0;
    // Consecutive turn ends of the end test: the player's hold and the aliens' (base defence).
    uint32_t playerCaptureTurns = 0;
    uint32_t alienCaptureTurns = 0;
    // The battle music.
    CSoundLoop musicLoop;
    // The sides and tile caches that a battle load made; each is its class's instance while held.
    std::unique_ptr<CPlayerControl> loadedPlayerSide;
    std::unique_ptr<CAIControl> loadedAISide;
    std::unique_ptr<CTileMapContainer> loadedTileMaps;
    std::unique_ptr<CSpectreContainer> loadedSpectres;
    // What the saved deployment byte asks of FinishBattleLoad: nothing, marking the deployment area, or
    // re-entering the deployment with drop pods and marks.
    static constexpr uint8_t kLoadedDeploymentNone = 0;
    static constexpr uint8_t kLoadedDeploymentMarks = 1;
    static constexpr uint8_t kLoadedDeploymentReenter = 2;
    uint8_t loadedDeployment = kLoadedDeploymentNone;

    // --- Line blocking, services, exploration and level set-up ---
    // The milliseconds of the asset's animation "main", whole or its first key frames (frames of 0 or less:
    // all); 0 without an asset or such an animation.
    static int32_t GetMainAnimationLength(const std::shared_ptr<KW50::TAnimatedTexture>& asset);
    static int32_t GetMainAnimationPartLength(const std::shared_ptr<KW50::TAnimatedTexture>& asset,
                                              int32_t frames);
    static int32_t TimelineLength(const KW50::TKeyFramedAnimation& timeline, int32_t frames);
    // Must stop playing before the end countdown runs; empty when none.
    std::shared_ptr<KW50::TAnimatedSprite> endAnimation;
    // Seconds left before the debriefing opens.
    float endCountdown = 0.0f;
    // Marks columns x0..x1 - 1 and rows y0..y1 - 1 of every level explored by the player, in view or not,
    // and lights their sprites with the brightness.
    void RevealRect(int32_t x0, int32_t x1, int32_t y0, int32_t y1, float brightness, bool visible);
    // The landing zone (or the whole map) known to the player before the first turn, not in view.
    void ExploreStartArea(bool dropshipOnly);
    // The dropship's area and a column to its left and a row below, fully lit and in view.
    void RevealAroundDropship();
    // The UFO's area (or the whole map) known to the aliens.
    void ExploreForAliens(bool ufoOnly);
    // Map assembly's areas in tiles: x, y, width, height. A negative corner counts as 0; a battle without a
    // UFO leaves ufoArea all 0.
    std::array<int8_t, 4> dropshipArea{};
    std::array<int8_t, 4> ufoArea{};
    // Base defence: where the aliens come in, rectangles of tiles (right and bottom excluded) set by the
    // base's map assembly; empty in other battles.
    std::vector<KW50::TRect> alienSpawnRects;
    // Reads the battle's level set-up file into levelSetup; levelSetupPresent tells whether one was read.
    void ReadLevelSetup();
    uint8_t levelSetupPresent = 0;
    tLevelSetup levelSetup;
    // The records of the level set-up's soldiers (made with their units), through which the equipment
    // screen shows and changes their kit as it does a campaign soldier's. They belong to this battle alone:
    // they stand in no base, and nothing of theirs is salvaged for one.
    std::vector<std::unique_ptr<Soldier>> setupSoldierRecords;
    bool IsSetupSoldierRecord(const Soldier* soldier) const;

    // --- Grids, camera and weapon hand-over ---
    // Replaces the battle map, the movement grid, the vision grid (three sub-tiles a tile side) and the
    // AI blackboard by new ones for a map of the size in tiles, all without levels: map choice and the
    // battle load call it once the size is known, then add the levels.
    void CreateGrids(int32_t width, int32_t height);
    // Replaces the battle's catalogues (weapons, vehicle weapons, armours, vehicle types, corpses, gas
    // types, morale) by ones read afresh from their tables; each is its class's instance while the window
    // holds it.
    void CreateCatalogues();
    // The lower-case name of the battle tileset of the index; empty, with a log line, outside 0..10.
    static KW50::str GetTilesetName(int32_t index);
    // True for a craft (type key or name) whose squad lands in drop pods: "halberd" in any case, anywhere
    // in the name.
    static bool IsDropPodCraft(const KW50::str& craft);
    // A window of the name on the screen, null without a window manager. The HUD's own windows are looked
    // for under the screen window; a battle dialog (withDialogs) under the bottom of the modal stack, which
    // holds every layer above the screen as well.
    static KW50::TWindow* FindScreenWindow(const KW50::str& name, bool withDialogs);
    // A battle weapon of the campaign item's name with the item's loaded ammunition, count field and timer;
    // the item kind decides the weapon's (2 for a weapon or shield, 4, 5 and 6 as they are). Null for no
    // item or a name the weapons table lacks. The caller owns the weapon.
    CWeapon* CreateWeaponFromEquipment(const Equipable* item);
    // The campaign item's state into the battle weapon: the loaded ammunition, its rounds (0 to the clip
    // size), the count field and the timer. An item that is no weapon definition has no clip to give.
    void CopyEquipmentToWeapon(const Equipable& item, CWeapon& weapon);
    // The battle weapon's state into the campaign item: its ammunition and rounds (weapon definitions
    // only), the count field and the timer.
    static void CopyWeaponToEquipment(const CWeapon& weapon, Equipable& item);
    // A clip item of the ammunition, with the ammunition's count field and what is left of it; the caller
    // owns it. Unit creation makes its clips with it on the loader thread.
    static CClipItem* MakeClipItem(const Ammo& ammo);
    // The camera offset in window pixels: a map point (X, Y) shows at window point (X + cameraX,
    // Y + cameraY).
    int32_t cameraX = 0;
    int32_t cameraY = 0;

    // --- Map choice ---
    // The new battle's map (loader thread): reads the level set-up, settles the tileset, chooses the level
    // map and its sub-maps with a map loader seeded with the seed, builds the battle map, takes over the
    // loader's spawn points and counts and places the camera at the map's start. A UFO site whose map
    // cannot be chosen or built falls back to the farm, a town to the town with the mission's own keys.
    // When nothing can be built the reason is logged, mapChoiceFailed is set and the answer is false;
    // the main thread, which joins the loader, tells the player and ends the program.
    bool ChooseAndBuildMap(uint32_t seed);
    // Makes the atlas of the tileset the one this window holds loaded: the one held before is released
    // first when it is another. The battle's end releases the one held last.
    void SwitchTilesetAtlas(int32_t index);
    // Set by ChooseAndBuildMap when no map could be built; read by the main thread after the loader ends.
    std::atomic<bool> mapChoiceFailed{false};
    // The atlas name of the tileset atlas this window loaded; empty before one is.
    KW50::str loadedAtlasName;
    // The battle's tileset name, as the map choice settled it.
    KW50::str tilesetName;
    // Orientation of the dropship's sub-map (0 none, 1 NE, 2 NW, 3 SE, 4 SW); it decides how the squad's
    // seats are turned onto the map and which way the squad faces.
    int32_t dropshipOrientation = 0;
    // Civilians and friendly AI units the level map asks for; -1 when it gives no number.
    int32_t numberOfCivilians = -1;
    int32_t numberOfFriendlyAI = -1;
    // The final mission's turns before the Ravagers come.
    int32_t turnsBeforeRavagerSpawn = 0;
    // The level map's spawn points by kind (column, row on level 0), kept with the battle for later
    // arrivals; the points by alien id and the Ravagers' only in the final mission.
    std::vector<KW50::TPoint> alienSpawnTiles;
    std::vector<KW50::TPoint> civilianSpawnTiles;
    std::vector<KW50::TPoint> friendlyAISpawnTiles;
    std::vector<KW50::TPoint> droneSpawnTiles;
    std::map<int32_t, std::vector<KW50::TPoint>> alienIdSpawnTiles;
    std::vector<KW50::TPoint> ravagerSpawnTiles;
    // The AI's picture of the battle, made with the grids.
    std::unique_ptr<AIBlackboard> aiBlackboard;
    // The battle's catalogues, made by CreateCatalogues.
    std::unique_ptr<CWeaponManager> weaponManager;
    std::unique_ptr<CVehicleWeaponManager> vehicleWeaponManager;
    std::unique_ptr<CArmourManager> armourManager;
    std::unique_ptr<CVehicleProps> vehicleProps;
    std::unique_ptr<CCorpseManager> corpseManager;
    std::unique_ptr<CGasTypeManager> gasTypeManager;
    std::unique_ptr<CMoraleManager> moraleManager;

    // --- Tile and unit queries ---
    // A cell of the battle map.
    struct tLevelTile
    {
        int32_t level = 0;
        int32_t x = 0;
        int32_t y = 0;
        bool operator==(const tLevelTile& other) const = default;
    };
    // The next identity of a tile that blocks as a whole or of a tile sprite that blocks a sub-tile; the
    // two share one counter, so no stamp equals a sprite's identity. Never 0; wraps after 2^32 - 1.
    static uint32_t NextBlockStamp();
    // The next stamp of the smoke of a tile; never 0.
    static uint32_t NextGasStamp();
    // UpdateTile on every cell of every level, level by level, row by row.
    void UpdateAllTiles();
    // Whether a unit of the size (tiles a side) may stand with its first corner at the tile: walkable
    // footprint, no whole-tile wall, no wall between footprint tiles and, with checkOccupied, nobody there.
    bool IsTilePassable(int32_t level, int32_t x, int32_t y, int32_t size, bool checkOccupied);
    // Accepts or refuses a column and row for FindFreeTile.
    using tTilePredicate = std::function<bool(int32_t column, int32_t row)>;
    // A random tile of level 0 within the columns and rows (ends equal: the whole map) that the predicate
    // accepts and a unit of the size may stand on; false when there is none.
    bool FindFreeTile(int32_t size, int32_t firstColumn, int32_t firstRow, int32_t lastColumn, int32_t lastRow,
                      const tTilePredicate& predicate, KW50::TPoint& tile);
    // The neighbour of a tile in a unit facing (1 toward +y, 3 toward +x, 5 toward -y, 7 toward -x; -1 and
    // 8 wrap once); false, leaving out alone, when it lies off the map.
    bool NeighbourInFacing(const KW50::TPoint& tile, int32_t facing, KW50::TPoint& out) const;
    // Appends the command-room cells and the other target cells of the map to their lists.
    void CollectMarkedCells();
    // The key props of the rectangle (right and bottom excluded) on every level, in their default or their
    // current states; the cells holding some and the sprites anchored there are appended to the lists given.
    int32_t CountKeyProps(int32_t left, int32_t top, int32_t right, int32_t bottom, bool useDefaultState,
                          std::vector<tLevelTile>* cells, std::vector<std::shared_ptr<CTileSprite>>* sprites) const;
    // The intact key props of every base building, and the lists of all of them.
    void CountBuildingObjects();
    // The destroyed share of every base building that had key props.
    void MeasureBuildingDamage();
    // The base-grid cell and destroyed percentage of a building; false, leaving them alone, for an index
    // outside the list.
    bool GetBuildingDamage(int32_t index, int32_t& column, int32_t& row, int32_t& destroyedPercent) const;
    // The cells of the tile maps' target marks and command-room marks, filled once per battle.
    std::vector<tLevelTile> targetTiles;
    std::vector<tLevelTile> commandRoomTiles;
    // The key props of the base's buildings and the cells holding them, counted when the battle starts.
    std::vector<tLevelTile> keyPropCells;
    std::vector<std::shared_ptr<CTileSprite>> keyPropSprites;
    // The units of the player's side and of the AI's that are still in the battle, as last counted.
    int32_t playerUnitCount = 0;
    int32_t aiUnitCount = 0;

    // --- Light sources and vision refresh ---
    // A light of the battlefield: a lamp (sprite) or a fire or flare (object), the other key null. Its
    // grids hold the lit area of every level at tile and sub-tile resolution for LightReach(radius); they
    // stay empty in a day battle and while a battle loads.
    struct tLightSource
    {
        CTileSprite* sprite = nullptr;
        IGameObject* object = nullptr;
        int32_t level = 0;
        KW50::TPoint tile;
        float radius = 0.0f;
        tLevelFields grids;
    };
    // An area whose light changed: the level and the tiles (right and bottom excluded).
    struct tLightDirtyArea
    {
        int32_t level = 0;
        KW50::TRect rect;
    };
    // A tile whose sight blocking changed; side 1 to 4 names the tile edge concerned, 0 the whole tile.
    struct tChangedTile
    {
        int32_t level = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t side = 0;
    };
    // The filters of the AI sides' refresh: the civilians, the local forces, and every other AI unit.
    static constexpr int32_t kKindCivilians = 5;
    static constexpr int32_t kKindLocalForces = 6;
    static constexpr int32_t kKindAliens = 7;
    // The radius in whole tiles that a light of the radius reaches.
    static int32_t LightReach(float radius);
    // Spreads a source's light into its grids, sized for its reach first; false without a map or vision
    // grid, or for a source off the map.
    bool SpreadLightSource(tLightSource& source);
    // Whether the source's grids are sized for its present reach (spread, or about to be).
    bool IsLightSpread(const tLightSource& source) const;
    // Queues the tiles of a footprint for the changed-tile step: rows anchor.y to anchor.y + height - 1,
    // columns anchor.x down to anchor.x - width + 1.
    void AddChangedTiles(int32_t level, const KW50::TPoint& anchor, int32_t width, int32_t height, int32_t side);
    // Queues every tile of the rectangle (right and bottom excluded).
    void AddChangedTiles(int32_t level, const KW50::TRect& rect, int32_t side);
    // Forgets every light and its grids (a saved battle's objects register theirs again).
    void ClearLightSources();
    // One refresh of a side's sight over the rectangles of the list, which it empties: the side's flags
    // are cleared there and set again from the units whose sight reaches a rectangle (and, at night, from
    // the lights they see). kindFilter picks the AI units: kKindAliens, kKindCivilians or kKindLocalForces;
    // the player's side ignores it. Every day pass brings the alien alerts up to date.
    void RefreshVisionNight(std::vector<KW50::TRect>& list, bool playerSide, int32_t kindFilter);
    void RefreshVisionDay(std::vector<KW50::TRect>& list, bool playerSide, int32_t kindFilter);
    // The night or day pass by the map's time.
    void RefreshVision(std::vector<KW50::TRect>& list, bool playerSide, int32_t kindFilter);
    // The units that see a changed tile recompute their sight; at night the lights near the changed tiles
    // are spread again. Empties the list.
    void ProcessChangedTiles();
    // The player's units whose sight reaches an area of changed light recompute their sight. Empties the
    // list.
    void ProcessLightChanges();
    // At night, after a unit moved from one area to another: the side's sight over both is set again from
    // the cached views of the side's units that reach them, the mover's computed afresh, and the lights.
    void RefreshSideVisionAfterMove(bool playerSide, int32_t kindFilter, const KW50::TRect& from,
                                    const KW50::TRect& to, ICombatObject* mover);
    // Shows the bodies of lying units on ground the player has explored, at the brightest light of their
    // footprint.
    void RefreshBodies();
    // The vision steps of a battle frame: the player's list after the player's side has moved; then,
    // after the objects and the map, the changed tiles, the changed light and the four lists in turn.
    void RefreshPlayerVisionStep();
    void RefreshChangedVisionStep();
    std::vector<KW50::TRect> visionDirtyPlayer;
    std::vector<KW50::TRect> visionDirtyAliens;
    std::vector<KW50::TRect> visionDirtyCivilians;
    std::vector<KW50::TRect> visionDirtyLocalForces;
    std::vector<tLightDirtyArea> lightDirtyAreas;
    std::vector<tChangedTile> changedTiles;
    // In registration order.
    std::list<tLightSource> lightSources;

    // --- Sound cues, power cores and shot estimates ---
    // One queued cue: the category, the cue's name and the entry asked for.
    struct QueuedSound
    {
        int32_t kind = 0;
        KW50::str cueName;
        int32_t value = 0;
    };
    // The cues of the frame, in the order queued; PlayQueuedSounds plays and empties them.
    std::vector<QueuedSound> soundQueue;
    // A tile object broke or was damaged this frame (a kind-2 record with a value above 0): plain hits of
    // the same frame stay silent.
    bool hasStrongSound = false;
    // While set nothing is queued: the power cores blow up silently while the battle is set up.
    uint8_t soundQueueClosed = 0;
    // Plays each distinct sound of the queue once and empties it. Main thread, once per battle frame.
    void PlayQueuedSounds();

    // Blows up every power core of the map, one per cell and pass, with fire and smoke, the cue queue
    // closed meanwhile. Runs on the loader thread while a crashed craft's battle is set up: it only changes
    // data; sprites it makes load their pictures under the battle mutex and get device objects on the main
    // thread.
    void ExplodePowerCores();
    // Records the cells holding base power units, the last final-mission barrier and the objects that
    // damage ravagers (each on its anchor tile); answers the number of power-unit records.
    int32_t ScanBasePowerUnits();
    // Whether a recorded power unit still has hit points and is not in its "destroyed" state; true when
    // the map had none to record.
    bool AnyBasePowerUnitIntact();
    // Cells where a sprite in a base-power-unit state stood at the scan, once per sprite, in scan order.
    std::vector<tLevelTile> basePowerUnitTiles;
    // basePowerUnitTiles is not empty.
    uint8_t hasBasePowerUnits = 0;
    // The last sprite in a barrier state found by the scan; null when none.
    std::shared_ptr<CTileSprite> finalMissionBarrier;
    // Sprites in a state that damages ravagers, each once.
    std::vector<std::shared_ptr<CTileSprite>> damageOnRavagerObjects;

    // What a shot may do where it ends: the tile, the unit there (null for none), the chance weight of
    // ending there, and the damage and stun damage it would deal.
    struct tShotEffect
    {
        int32_t level = 0;
        int32_t x = 0;
        int32_t y = 0;
        ICombatObject* unit = nullptr;
        float weight = 0.0f;
        int32_t damage = 0;
        int32_t stun = 0;
    };
    // The chance in percent that the shooter's shot at the tile hits, with what it may do at each place it
    // may end in out. 0 with out empty for a throw beyond a soldier's reach; negative with out empty when
    // the shot cannot be made. Changes nothing in the battle.
    float EstimateShot(CWeapon& weapon, ICombatObject* shooter, int32_t level, const KW50::TPoint& target,
                       bool isBurst, int32_t setIndex, std::vector<tShotEffect>& out);
    // EstimateShot's chance alone, for a caller that reads nothing of where the shot may end: those places
    // are neither recorded nor weighed. smoke is the shooter's smoke penalty (HasSmokeAccuracyPenalty),
    // looked up once by a caller that estimates many shots.
    float EstimateShotChance(CWeapon& weapon, ICombatObject* shooter, int32_t level,
                             const KW50::TPoint& target, bool isBurst, int32_t setIndex, bool smoke);
    // One estimate per place a shot may end (sub-tile positions, turned into tiles in place): the unit
    // standing there and the weapon's damage against it, else the damage against the tile.
    void EstimateShotEffects(ICombatObject* shooter, CWeapon& weapon,
                             std::vector<tSightTraceStep>& hitPoints, std::vector<tShotEffect>& out);
    // The same for a thrown weapon, from the real-valued damage, truncated in each record.
    void EstimateThrowEffects(ICombatObject* shooter, CWeapon& weapon,
                              std::vector<tSightTraceStep>& hitPoints, std::vector<tShotEffect>& out);
    // The units a blast (grenade) or spreading blast (gas, charge, rocket) of the weapon centred on the
    // tile would reach; none for the weapon's other kinds.
    void GatherAreaTargets(std::vector<tUnitInDamageArea>& out, const CWeapon& weapon,
                           const ICombatObject* source, int32_t level, const KW50::TPoint& centre);

    // --- Input, camera and viewed level ---
    // The mouse goes to the player's side unless the battle is frozen; while it is, the wheel walks the
    // soldiers of the open equipment view. Keys are handled frozen or not.
    bool OnMouseMove(const KW50::TPoint& point) override;
    bool OnMouseLeave() override;
    bool OnRawEvent(const KW50::TPlatformEvent& event) override;
    bool OnMouseDown(const KW50::TPoint& point) override;
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    // Escape closes an explanatory tooltip on top; otherwise the first of the battle's hot keys that
    // matches acts, and a key none matches goes to the player's side.
    bool OnKeyDown(int8_t key, int32_t modifiers) override;
    // Releasing a scroll key stops its scrolling, whatever modifiers its binding has; any other release
    // goes to the player's side.
    bool OnKeyUp(int8_t key) override;
    bool OnChar(const KW50::str& character) override;
    // Window pixels of a tile's point and of a map point.
    KW50::TPoint TileToWindowPoint(const KW50::TPoint& tile, int32_t level) const;
    KW50::TPoint MapToWindowPoint(const KW50::TVec2& mapPoint) const;
    // The map pixels a draw with these draw settings shows in a window of the size, widened by half a tile.
    KW50::TRect GetVisibleMapRect(const KW50::TDrawSpec& spec, int32_t width, int32_t height) const;
    // AddTimedEffect at a map point.
    void AddTimedEffectAt(const KW50::TVec2& mapPoint, const std::shared_ptr<KW50::TAnimatedSprite>& sprite);
    // Drops the first entry of the sprite; nothing when it has none.
    void RemoveTimedEffect(const KW50::TAnimatedSprite* sprite);
    // The mission's objectives in an explanatory tooltip.
    void ShowObjectives();
    // The frame's scrolling by held keys and the mouse at the window's edges, for the frame's seconds
    // (already clamped to one second); only in the foreground, not frozen and with the mouse over the window.
    void ScrollCamera(float seconds);
    // The frame's pass over the timed effects: an effect still playing holds a second more, an ended
    // one goes once its second is up; the camera returns when the last one goes.
    void UpdateTimedEffects(float seconds);
    // Shows the roof button of roofsShown and draws the map whole or cut at the viewed level.
    void ApplyRoofToggle();
    // The window scrolls this many pixels from each edge.
    static constexpr int32_t kEdgeScrollBand = 15;
    // Indices of scrollKeys.
    static constexpr size_t kScrollRight = 0;
    static constexpr size_t kScrollLeft = 1;
    static constexpr size_t kScrollUp = 2;
    static constexpr size_t kScrollDown = 3;
    // Set while the scroll key of the direction is held.
    std::array<uint8_t, 4> scrollKeys{};
    // The mouse is over the window; the edges scroll only then.
    uint8_t edgeScrollEnabled = 0;
    // Nothing above the viewed level is cut away while set.
    bool roofsShown = true;
    // The viewed level may change; the hidden-movement window clears it while the aliens move.
    bool viewEnabled = true;
    // An effect the camera waits for, and the seconds since its animation stopped.
    struct tTimedEffect
    {
        std::shared_ptr<KW50::TAnimatedSprite> sprite;
        float timer = 0.0f;
    };
    std::list<tTimedEffect> timedEffects;
    // The map point the camera returns to when the last timed effect ends.
    KW50::TVec2 cameraReturnPoint;
    // The window that follows the mouse with the door icon; the window manager holds it as a tracked window.
    TCustomCursor* cursor = nullptr;
    // String-table labels of the mission's objectives.
    KW50::str missionTooltipTitle;
    KW50::str missionTooltipText;

    // --- Ground items, corpses and the ground inventory ---
    // The battle item a campaign item becomes: a weapon, grenade, charge or shield (kinds 2, 4, 5, 7)
    // through CreateWeaponFromEquipment, ammunition a clip, a rocket a rocket clip, other equipment an
    // other item and a corpse its body. Null for no item, another kind or a definition of the wrong class.
    // The caller owns it.
    virtual IItem* CreateBattleItem(Equipable* definition);
    // The other item of the campaign item: a ground picture drawn from the generic items' list, and the
    // item's name, pictures, weight, slot size and count field. The caller owns it.
    COtherItem* CreateOtherItem(const Equipable& definition);
    // The campaign item a battle item becomes, with the item's count field: for weapons, grenades and
    // charges the definition of the name with the weapon's clip and timer, for clips the ammunition with
    // what is left of it, for rockets their definition, for other items one made from the item, for a body
    // that the corpse table knows a corpse item. Always a copy, so the rules tables keep their
    // definitions as read. Null for no item, another kind or a name the campaign lacks.
    virtual std::shared_ptr<Equipable> EquipableFromItem(IItem* item);
    // The generic remains of a destroyed battle item, or of a campaign item: a body leaves a 3 x 3 human or
    // alien corpse of its weight (2 when the corpse table lacks it), anything else a 1 x 1 item of its own
    // weight (other items) or half its definition's (1 when the campaign lacks it). The pictures are drawn
    // from the configuration's lists; an empty list gives none. Null for no item; the caller owns it.
    virtual COtherItem* DestroyGroundItem(IItem* item);
    virtual COtherItem* DestroyEquipable(Equipable* definition);
    // Sets off the first charge of the armed list whose time has come, dropping empty entries; the charge
    // is kept with the discarded items. False when none went off.
    bool DetonateNextArmedExplosive();
    // A charge whose timer ran out in the character's equipment goes off where the character stands, the
    // character its source; nothing for a name the weapons table lacks or a weapon without ammunition.
    virtual void DetonateCarriedItem(ICharacter* character, const KW50::str& itemName);

    // The ground beside a soldier in the equipment screen: the items lying on the soldier's unit's tile,
    // packed row by row into the screen's ground grid. Nothing for a soldier without a unit of the player.
    void GetGroundItems(Soldier* soldier, std::vector<GroundItem>& items) override;
    // The soldier took the item at the cell: it leaves the ground and is deleted.
    void TakeGroundItem(Soldier* soldier, const std::shared_ptr<Equipable>& item, int32_t x, int32_t y) override;
    // The soldier dropped the item at the cell: its battle item lies on the unit's tile, armed when it is a
    // charge with a running timer.
    void DropGroundItem(Soldier* soldier, const std::shared_ptr<Equipable>& item, int32_t x, int32_t y) override;
    // A weapon lying at the cell takes the campaign weapon's clip.
    void RefreshGroundItem(Soldier* soldier, const std::shared_ptr<Equipable>& item, int32_t x,
                           int32_t y) override;
    // Makes this window the equipment screen's ground (a battle has loaded), or lets it go (the battle
    // ends); the window lets it go when it is destroyed as well.
    void SetGroundInterface(bool registered);
    // An item of the ground grid: the campaign item, its cell, the tile it lies on and its battle item,
    // which the tile's cell owns.
    struct tGroundEntry
    {
        std::shared_ptr<Equipable> item;
        int32_t x = 0;
        int32_t y = 0;
        int32_t level = 0;
        int32_t tileX = 0;
        int32_t tileY = 0;
        IItem* groundItem = nullptr;
        // The item's identity: a new item may be made where a taken one lay in memory.
        uint64_t groundIdentity = 0;
    };
    // Without a "slot1_1" cell in the screen's "ground" area, the grid has this many columns and rows.
    static constexpr int32_t kDefaultGroundColumns = 32;
    static constexpr int32_t kDefaultGroundRows = 8;
    // The player's character whose soldier this is; null when there is none.
    ICharacter* FindPlayerUnit(const Soldier* soldier) const;
    // Sizes the grid from the "ground" area under the window (nothing without one), all cells free.
    void InitGroundGrid();
    // Frees every cell of the grid.
    void ClearGroundGrid();
    // The first cell, row by row, where the item's cells are all free; false when it fits nowhere.
    bool FindGroundSlot(const Equipable& item, int32_t& x, int32_t& y) const;
    void AddGroundEntry(const tGroundEntry& entry);
    // Frees the cells of the entry of that item and cell and forgets it; nothing when there is none.
    void RemoveGroundEntry(const Equipable* item, int32_t x, int32_t y);
    // The index of the entry of that item and cell; -1 when there is none.
    int32_t FindGroundEntry(const Equipable* item, int32_t x, int32_t y) const;
    // Brings the entries up to the unit's tile: another tile is shown afresh; on the same tile the entries
    // keep their cells, those whose item has left the tile go and items new to it are added where they fit.
    void ShowGroundOf(const ICombatObject& unit);
    int32_t groundGridWidth = 0;
    int32_t groundGridHeight = 0;
    // groundGridHeight rows of groundGridWidth cells; set while taken.
    std::vector<std::vector<bool>> groundGrid;
    // In the order added.
    std::vector<tGroundEntry> groundEntries;
    // The tile whose items the grid shows; level -1 while none is shown.
    int32_t groundLevel = -1;
    int32_t groundTileX = 0;
    int32_t groundTileY = 0;

    // --- The in-battle equipment view and the deployment message ---
    // Opens the soldier equipment screen over the frozen battle ("scripts/gcsequipview.lua" under the
    // window): the squad's state goes to the campaign soldiers first, the HUD's vehicle buttons are hidden
    // and a cover over its background takes its clicks. Nothing while the screen is open already.
    void OpenEquipView();
    // Whether the equipment screen can show the selected unit: the screen shows soldiers' records, so a
    // vehicle and a soldier without one (a level set-up soldier of a restored battle) have none. True
    // without a selection (the screen then opens on its own list).
    static bool HasEquipmentScreen(const ICombatObject* unit);
    // Ends the view's state: the battle runs again, the vehicle buttons show, the cover goes and the window
    // takes the keyboard focus back.
    void CloseEquipView();
    // The open view shows the soldier of the selected unit, whose index among the player's soldiers is
    // given: the moves made on the soldier shown so far are charged first. Nothing while no view is open.
    void ShowSelectedSoldierInEquipView(int32_t index);
    // Enters the deployment phase with its message over the battle ("scripts/unitsrearrangingmsg.lua"),
    // or leaves it and destroys the message; nothing when the phase is as asked.
    virtual void SetDeploymentPhase(bool on);

    // --- Construction, loading and shutdown ---
    // The window type "GameWindow": a combat window prepared for a battle (PrepareForBattle).
    static KW50::TWindow* Create();
    // What the battle screen's window adds to a bare combat window: "vsync" on, the C runtime's generator
    // seeded, the battle cursor made (a tracked window) and the hardware cursor "cursor/cursor" shown.
    // Windows made outside a battle screen skip it and stay passive: their Init and PostChildrenInit load
    // nothing.
    void PrepareForBattle();
    // Reads the walls-on-the-way style values; a prepared window takes its modal layer's focus.
    void Init(KW50::TWindowStyle& style) override;
    // A prepared window freezes the battle and starts the battle loader thread; a loader that cannot be
    // started ends the program with a non-zero code.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // The first step of every frame. False while the loader runs (its first frame opens the loading
    // screen, "scripts/loading.lua"), and in the frame in which it has finished: the loader is joined and the main thread's half of the battle's start runs (music, HUD
    // portraits, deployment, roof buttons, pointer; a restored battle's FinishBattleLoad). A set-up that
    // failed is logged, shown in an error box and ends the program with a non-zero code; a restore that
    // failed ends the battle with nothing written back. True once the battle runs (without a loader: once
    // it is marked loaded): the frame goes on.
    virtual bool PollLoader();
    // The loader thread's body: LoadBattle, then the finished flag.
    static void LoaderThreadProc(CCombatWindow* window);
    // On the loader thread: the tileset's atlas, the catalogues, then a new battle (SetUpBattle, the
    // mission log) or the restore of the saved one; `loaded` is set when the battle is ready.
    void LoadBattle();
    // On the loader thread: the tile caches, the map, the AI's picture, the sides, the power cores, the
    // units, the start areas, the AI units' sight and the roofs. False when no map could be built or a
    // stop was requested.
    bool SetUpBattle(uint32_t tickCount);
    // Asks a running loader to stop at its next step and waits for it; nothing when none runs.
    void StopLoader();
    // The loader thread asks this between its steps.
    bool IsLoaderStopRequested() const;
    // The battle is ready to be drawn and played; the loader sets it last, after loadingProgress 1.0.
    std::atomic<bool> loaded{false};
    // The loader has ended (with or without a battle); the main thread then joins it.
    std::atomic<bool> loaderFinished{false};
    // The loader built or restored the battle.
    std::atomic<bool> loaderSucceeded{false};
    // The loader restores a saved battle instead of setting up a new one (read when it starts).
    bool restoringBattle = false;
    // PrepareForBattle ran: the window loads its battle.
    bool preparedForBattle = false;
    // The loading screen was opened for this battle.
    bool loadingScreenOpened = false;
    class LoaderThread;
    std::unique_ptr<LoaderThread> loaderThread;

    // --- Turn sequence, GUI commands and the reserved-AP message ---
    // Runs one command of the HUD's scripts (the Lua "GUIEventHandler"); an unknown one does nothing.
    // Numbers after a command word are read in base 10 and count from 1. Always answers 1.
    int32_t GUIEventHandler(const KW50::str& command);
    // Ends the deployment (the aliens move first unless the battle is in an alien base or the squad came
    // in drop pods) or the player's turn (the end test, then the debriefing or the aliens' turn).
    virtual void EndPlayerTurn();
    // Opens the hidden-movement window, which runs the aliens' turn and reports to OnAITurnFinished.
    virtual void StartAITurn();
    // The aliens' turn is over: the debriefing when the battle ended, else the next player turn.
    virtual void OnAITurnFinished();
    // A player turn begins: the map revealed on its turn in a base defence or town, the sides' turn
    // starts, the final mission's ravagers, and the ironman autosave. Nothing while deploying.
    virtual void StartPlayerTurn();
    // The end test at a turn's end; at the end of the aliens' turn (aiTurnRunning) it also counts the
    // turns held on the capture cells. Answers whether the battle ended.
    bool EvaluateTurnEnd();
    // The player leaves the battlefield: a win only in an alien base whose power units are all
    // destroyed; the debriefing opens at once.
    virtual void AbortMission();
    // Stops the units' loops, writes the battle's summary to the mission log and opens the debriefing,
    // which reports the result to the controller when it closes.
    virtual void OpenDebriefing();
    // The reserved-AP message with the text of the label; nothing while it is open.
    virtual void ShowAPReservedText(const KW50::str& label);
    // A restored battle whose end countdown was running lost its result with the save: the end test runs
    // again, and a battle it finds not over loses the countdown. For the first frame after a restore;
    // answers whether the battle is over.
    bool RecheckBattleOverAfterRestore();
    // Whether the reserved-AP message is open.
    static bool IsAPReservedMsgOpen();
    // The player won; kept unless resultLocked when the end tests run.
    uint8_t won = 0;
    // An objective fixed won; the end tests leave it alone.
    uint8_t resultLocked = 0;
    // The reaction-fire window is open.
    uint8_t reactionPromptShown = 0;
    // Consecutive turn ends held on the capture cells that decide the battle.
    static constexpr uint32_t kCaptureTurnsToWin = 5;
    // The scripts and windows of the turn sequence.
    static constexpr const char* kHiddenMoveScript = "scripts/hiddenmove.lua";
    static constexpr const char* kHiddenMoveLargeScript = "scripts/hiddenmove_large.lua";
    static constexpr int32_t kLargeScreenWidth = 1680;
    static constexpr const char* kDebriefingScript = "scripts/combatdebrief.lua";
    static constexpr const char* kReactionFireScript = "scripts/reactionfirewnd.lua";
    static constexpr const char* kReactionFireLayer = "reactionFireWnd";
    static constexpr const char* kReactionFireWindow = "reactionFireMsg";
    static constexpr const char* kTimerDialogScript = "scripts/timerdialog.lua";

    // --- Frame update and drawing ---
    // Engine milliseconds of the previous frame.
    uint32_t lastTickMs = 0;
    // The longest step a frame takes, so that a stall does not move the battle far at once.
    static constexpr float kMaxFrameSeconds = 1.0f;
    // The frame: the loader's poll, the frame's time, the end countdown, the edge scrolling and the battle
    // step; then the screen and the cursor are redrawn. Always true.
    bool Update() override;
    // The battlefield through the camera, the player's cursor marks over it, then the AI side's units.
    void Draw() override;
    // The battle step for the seconds: the first frame's tooltips, then, unless frozen or without a map,
    // the timed effects, the player's side, its sight, the AI side, the objects, the map, the sound cues
    // and the sight of what changed. The modal windows over a battle call it too, to keep it moving.
    virtual void UpdateBattle(float seconds);
    // The first battle frame's introduction tooltips, each once a campaign, and the tooltip of an alien
    // leader the current objective asks for; the mission-type keys are kept for the objectives button.
    void ShowFirstFrameTooltips();
    // Objects that go at the start of the next battle frame.
    std::vector<std::unique_ptr<IGameObject>> pendingDeletes;

    // --- Hidden-movement window ---
    // The window that runs the aliens' turn, while it is open; null otherwise.
    class CAIMoveWindow* aiMoveWindow = nullptr;

private:
    // The turn sequence's own steps.
    bool IsOnCaptureCell(const ICombatObject& unit) const;
    void SpawnRavagers();
    void WriteMissionSummary();
    // The reserve of the mode (1 to 4) for the selected unit.
    void ReserveMode(int32_t mode);
    // The commands that act on the selected unit.
    void CenterOnSelectedUnit();
    void WeaponButtonCommand(const char* buttonName, int32_t slot, bool primary);
    void ReloadSelectedSoldier();
    void GrenadeCommand(int32_t number, bool selector);
    void SetFireModeCommand(bool primary, bool single);
    void ChangeViewLevel(int32_t level);

    // Keeps the camera offset within the map's bounds for the window's size.
    void ClampCamera();
    // The height the HUD covers at the bottom of the window.
    int32_t GetHudCoveredHeight() const;
    // The per-unit part of a hot key's level change.
    void ViewLevelForKeys(int32_t level);
    // The wheel over the open equipment view: the next or previous soldier still in the battle.
    void WheelEquipViewSoldier(int32_t kind);

    KW50::TMersenneTwister m_random;
    // Set by UpdateTileGas, the only writer of the sub-tiles' cloud factors, and never cleared.
    bool m_cloudRaisedSight = false;
};

} // namespace Skarvelans
