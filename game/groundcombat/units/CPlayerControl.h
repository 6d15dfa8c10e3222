#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/groundcombat/combatwindow/hud/CCursorState.h"
#include "game/groundcombat/controller/Singleton.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KW50
{
struct TColor;
struct TDrawSpec;
class TTextGraphic;
class TWindow;
} // namespace KW50

namespace Skarvelans
{

class CArmour;
class CCombatWindow;
class CCursorState;
class CHumanCharacter;
class CTileSprite;
class CVehicle;
class CWeapon;
class ICharacter;
class ICombatObject;
class IItem;
class SaveFile;
class Soldier;
struct SlotItem;
struct tCharacterStats;
struct tVehicleStats;
struct tWeaponProps;

// The bodies a soldier leaves by the armour worn: one row of the soldier-properties table.
struct tSoldierProps
{
    KW50::str armourName;
    KW50::str killedItem;
    KW50::str stunnedItem;
};

// The player's side of a battle: its roster (every unit, the soldiers and the vehicles among them, in
// roster order, all owned here), the selection with its hot keys, aim mode with the fire modes of the
// selected unit, the state of the interface between clicks (the hover tile, the panic messages and alien
// alerts, the deployment marks) and the morale the side shares (the leading officer, the civilians'
// deaths). The combat window makes one per battle, on its loader thread, and deletes it with the battle;
// the operations that later parts of the battle code complete are still abstract here. Main thread, except
// construction, loading and the first selection of a battle, made on the loader thread.
class CPlayerControl : public Singleton<CPlayerControl>
{
public:
    static constexpr const char* kSoldierPropsFile = "assets/soldierprops.xml";
    // The armour name under which the table keeps the bodies of a soldier without armour.
    static constexpr const char* kNoArmourName = "armour.none";
    static constexpr int32_t kModeMove = 0;
    static constexpr int32_t kModeAim = 1;
    static constexpr int32_t kDirectionCount = 8;
    static constexpr int32_t kCoverHeightCount = 3;

    // The side of a battle that the window sets up or loads. The cursor is the side's own from here on
    // (the only holder); without one the side makes the cursor over the window's battle map. Without a
    // window the side has no map pictures, and a null cursor is allowed.
    explicit CPlayerControl(CCombatWindow* window = nullptr, std::shared_ptr<CCursorState> battleCursor = nullptr);
    CPlayerControl(const CPlayerControl&) = delete;
    CPlayerControl& operator=(const CPlayerControl&) = delete;
    // Deletes every unit of the roster, then lets go of the cursor and the pictures.
    virtual ~CPlayerControl();

    // --- The roster ---
    // A soldier of a new battle for the campaign soldier, dressed in the sprite set of the armour (empty:
    // none), shield and shown weapon (each may be null); appended to units and characters.
    CHumanCharacter* AddSoldier(const tCharacterStats& stats, const KW50::str& unitName, Soldier* campaignSoldier,
                                const KW50::str& armourName, const tWeaponProps* shield,
                                const tWeaponProps* weapon);
    // A vehicle of a new battle in the body of its type and weapon; appended to units and vehicles.
    CVehicle* AddVehicle(const tVehicleStats& stats, const KW50::str& unitName, const KW50::str& typeName,
                         const KW50::str& weaponName);

    // --- Morale the side shares ---
    // Once all units are placed: every unit's morale is reset, the officer with the best leadership leads
    // (the rookies weaken the bonus) and every other soldier gains the bonus; the first unit is selected
    // (its HUD is left to ShowSelectionOnHud: the battle loader calls this) and the camera brought to it.
    void StartBattleMorale();
    // A soldier of the side was killed: when it led, every other soldier still standing loses the bonus
    // and nobody leads any more.
    void OnLeaderLost(ICharacter* soldier);
    // A civilian or a friendly human died: every soldier's morale changes by the configured points, no
    // further in a turn than the configured maximum.
    void OnCivilianDeath();

    // --- The soldier-properties table ---
    // Reads the table; false, with a log line and the table left empty, when the file is missing, damaged
    // or has another root.
    bool ReadSoldierProps(const KW50::str& file = kSoldierPropsFile);
    // The body items of the armour (empty: no armour) for a dead and for an unconscious soldier; empty when
    // the table has no row of the armour.
    KW50::str GetKilledItemName(const KW50::str& armourName) const;
    KW50::str GetStunnedItemName(const KW50::str& armourName) const;

    // --- Saved battles ---
    // The units, the selection, this turn's civilian morale, the tracked aliens and whether the map is
    // revealed.
    void Save(SaveFile& file) const;
    // Reads the record into a freshly made side. False, with a log line, when the record is cut short,
    // damaged or holds a unit of no known kind (nothing after it could be read in step). The selection is
    // made without the HUD, which ShowSelectionOnHud sets once the load is over.
    bool Load(SaveFile& file);
    // Once the AI side and the battlefield objects are back: the tracked aliens become units again, the
    // units finish their own load, and the bodies that soldiers carry become campaign items again.
    void AfterLoad();

    // --- Selection, unit cycling and hot keys ---
    // Bits of cursorFlags: the cursor may switch to aiming at a hovered enemy; it did; Ctrl holds aim mode.
    static constexpr int32_t kCursorAutoAim = 1;
    static constexpr int32_t kCursorAimingAtHover = 2;
    static constexpr int32_t kCursorCtrlHeld = 4;
    // Flags of a key-down event.
    static constexpr uint32_t kKeyShift = 1;
    static constexpr uint32_t kKeyCtrl = 2;
    static constexpr uint32_t kKeyAlt = 4;

    // The one way to change the selection: drops the old unit's display, leaves aim mode, shows the new
    // unit on the map and in the HUD (correcting fire modes its items lack); null clears the selection.
    // Selecting the selected unit again changes nothing.
    void SelectUnit(ICombatObject* unit);
    // The same choice made by the battle loader, which must not touch windows: the HUD is left as it is
    // until the main thread shows the selection there (ShowSelectionOnHud) when it finishes the load.
    void SelectUnitBeforeHud(ICombatObject* unit);
    // Shows the selected unit in the HUD: its number, crouch, fire-mode and reserve buttons and reserve
    // panel (correcting fire modes its items lack); closes the grenade selector and shows the alien alerts.
    void ShowSelectionOnHud();
    // Select characters, vehicles or units at the index; an index outside the roster does nothing.
    void SelectSoldierByIndex(int32_t index);
    void SelectVehicleByIndex(int32_t index);
    void SelectUnitByIndex(int32_t index);
    // The next unit able to act after the selected one, wrapping; sortByAP orders them by action points,
    // fewest first; moveCamera brings it into view. Nothing is selected when the selected unit is not
    // among them.
    void SelectNextUnit(bool sortByAP, bool moveCamera);
    // The previous unit able to act; always brings it into view.
    void SelectPreviousUnit();
    // The unit able to act that is nearest the selected one (or the screen centre) and was not passed
    // over since the last other selection; finish also marks the selected unit as done for the turn.
    void SelectNearestWaitingUnit(bool finish);
    // The tile distance between two units plus 10 per level apart; from null, from the tile at the
    // screen centre on the level shown.
    float UnitDistance(const ICombatObject* from, const ICombatObject* to) const;
    // The side's frame: every unit's update, the soldier panel and the selection arrow.
    void Update(float seconds);
    // Key-down in the battle, with the kKey... flags.
    void OnKeyDown(int32_t key, uint32_t flags);
    // Kneels or stands the selected soldier up, paying "KneelingAP" outside deployment.
    void ToggleKneel(bool fromHud);
    // The cursor's texts, then every unit's floating texts.
    void DrawCursorMarks(const KW50::TDrawSpec& spec);

    // --- Aim mode and fire modes ---
    // Arms the selected soldier's hand slot, or the selected vehicle's weapon; fromHud when a HUD button
    // asked (it flips its own toggle).
    void ArmHand(int32_t hand, bool fromHud);
    void ArmVehicleWeapon(int32_t index, bool fromHud);
    // Arms the selected soldier's throwable of the index among its counted throwables.
    void ArmThrowable(int32_t index);
    // Back to move mode; keepToggle leaves the weapon buttons' toggles as they are.
    void LeaveAimMode(bool keepToggle);
    // Flips a fire-mode flag of the selected unit and shows the hand's fire-mode images for showSingle.
    void ToggleFireMode(bool primary, bool showSingle);
    // Switches the active item between single shot and burst when it has the other mode.
    void ToggleActiveFireMode();
    // The mouse wheel in aim mode: walks the aim levels and, where the item has it, burst fire.
    void StepAimLevel(const KW50::TPoint& mousePoint, bool up);
    // The highest aim level of the active item at the target: single-shot steps, or medkit uses.
    int32_t GetMaxAimLevel(const KW50::TPoint& target, int32_t targetLevel) const;
    // The HUD's weapon buttons and the keys of the primary and secondary item, and the throw button.
    void OnPrimaryWeaponButton(bool fromHud);
    void OnSecondaryWeaponButton(bool fromHud);
    void OnThrowButton();
    // The right button in aim mode at a window point: a thrown item leaves aim mode, a single shot raises
    // the aim level (wrapping); a point inside the grenade selector toggles its panel instead.
    void OnRightButtonInAimMode(const KW50::TPoint& windowPoint);
    // Shows or hides the grenade selector's panel; true when the point lies inside the selector.
    bool ToggleGrenadeSelectorPanel(const KW50::TPoint& windowPoint);
    // The item a soldier or vehicle uses now: a vehicle's current weapon, a soldier's prepared throwable
    // in throw mode or the item in its active hand; null for none.
    static IItem* GetActiveItem(const ICombatObject* unit);
    // The primary (a soldier's hand slot 1, a vehicle's weapon 0) or secondary item.
    static IItem* GetHandItem(const ICombatObject* unit, bool primary);

    // --- Mouse commands over the battle map ---
    // Mouse event kinds besides the left button.
    static constexpr int32_t kMouseRightButton = 1;
    static constexpr int32_t kMouseWheelForward = 6;
    static constexpr int32_t kMouseWheelBack = 7;
    // Cover indicators: eight directions from north-west clockwise, three heights.
    static constexpr int32_t kCoverDirections = 8;
    static constexpr int32_t kCoverHeights = 3;
    // The mouse moved to the window point: hovered tile, tile mark, cover indicators, automatic aiming and
    // the attack preview. Always handled.
    bool OnMouseMove(const KW50::TPoint& windowPoint);
    // The left button: select, plan and confirm walks, place units while deploying, or attack in aim mode.
    bool OnMouseDown(const KW50::TPoint& windowPoint);
    // The right button (turn, door, aim level) and the wheel (aim level, camera level or unit cycling).
    bool OnMouseEvent(const KW50::TPoint& windowPoint, int32_t kind);
    // Switches into aim mode over a visible enemy on the tile and back when the cursor leaves it.
    void UpdateAutoAim(int32_t level, const KW50::TPoint& tile);
    // Shows the cover heights around an explored tile; hides every indicator otherwise.
    void ShowCoverIndicators(int32_t level, const KW50::TPoint& tile);
    void HideCoverIndicators();
    // Whether a wall or missing floor next to the tile could give cover.
    bool HasCoverAround(int32_t level, const KW50::TPoint& tile) const;
    // The player's visibility byte 2 of the unit's cell; 0 off the map.
    uint8_t GetUnitCellFlag2(const ICombatObject* unit) const;

    // --- The path-cost label ---
    // Shows the action points a previewed walk leaves (text in the colour, outlined in black) centred on
    // the anchor's tile moved by the screen offset; nothing without an anchor or a label. Virtual so that
    // a test can watch the previews ask for it.
    virtual void ShowPathCost(const KW50::str& text, const KW50::TColor& colour,
                              const std::shared_ptr<CTileSprite>& anchor, const KW50::TPoint& offset);

    // --- Deployment zone, spawn points and drop pods ---
    // Spawn number to the tiles of that number.
    using SpawnPointMap = std::map<int32_t, std::vector<KW50::TPoint>>;
    // The soldier and vehicle spawn tiles of level 0 in columns x0 .. x1 - 1 and rows y0 .. y1 - 1.
    void CollectSpawnPoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, SpawnPointMap& soldiers,
                            SpawnPointMap& vehicles) const;
    // The box of the soldier spawn tiles of level 0 (a single tile has size (0, 0)); false when none.
    bool GetSpawnZoneBounds(KW50::TPoint& position, KW50::TPoint& size) const;
    // The same box and the map edge it lies at: 0 left and 1 right for a tall box by its vertical place,
    // 2 top and 3 bottom for a wide one by its horizontal place.
    bool GetSpawnZoneEdge(KW50::TPoint& position, int32_t& edge, KW50::TPoint& size) const;
    // Marks the tiles of the combat window's deployment zone, and takes the marks away.
    void CreateDeployMarkers();
    void RemoveDeployMarkers();
    // Gives every unit its drop pod (once), and releases them.
    void CreateDropPods();
    void RemoveDropPods();

    // --- Attack preview and target picking ---
    // Attack kinds the cursor shows.
    static constexpr int32_t kAttackSingle = 0;
    static constexpr int32_t kAttackBurst = 1;
    static constexpr int32_t kAttackMelee = 2;
    static constexpr int32_t kAttackHealing = 3;
    static constexpr int32_t kAttackThrow = 4;
    static constexpr int32_t kAttackCharge = 5;
    // Rebuilds the attack preview at the tile under the mouse; nothing when there is none. Virtual so that
    // a test can watch the side ask for it.
    virtual void RefreshAttackPreviewAtMouse();
    // Rebuilds the hover target and the attack preview at the tile under the mouse.
    virtual void RefreshAimAtMouse();
    // Restores the highlighted object's colour (the area tint when it lies in the marked area) and
    // forgets it.
    virtual void ClearHoverTarget();
    // Picks and highlights the target under the aim cursor at the screen point (aim mode with a selection).
    void UpdateHoverTarget(const KW50::TPoint& tile, int32_t level, const KW50::TPoint& screenPoint);
    // The front-most visible sprite of the level under the point: units first, then the units' layer's
    // map objects, then the other layers from the highest down; false when none is hit.
    bool PickTargetSprite(const KW50::TPoint& screenPoint, int32_t level,
                          std::shared_ptr<CTileSprite>& out) const;
    // The aim point on the object, as an offset from its screen position.
    KW50::TPoint GetTargetAimPoint(const CTileSprite& sprite) const;
    // The sub-tile aimed at: the object's side by its state's orientation, or the tile's centre.
    static KW50::TPoint GetTargetSubTile(const KW50::TPoint& tile, const CTileSprite* sprite);
    // Computes the preview of the armed item at the sub-tile and hands it to the cursor.
    void BuildAttackPreview(int32_t level, const KW50::TPoint& tile, const KW50::TPoint& subTile);
    // The preview at the hover target's sub-tile, or at the tile's centre without one.
    void RefreshAttackPreview(const KW50::TPoint& tile, int32_t level);

    // --- Alien alerts, panic messages and the turns of the side ---
    // The HUD's alert buttons of the n-th listed alien (n from 1): in the selected unit's sight, and not.
    static constexpr const char* kAlertButton = "alien_alert_%d";
    static constexpr const char* kAlertButtonNotInSight = "alien_alert_notinlos_%d";
    // The aliens the alert buttons list: where sight stays once seen ("PersistentLOS" or "OriginalMode"),
    // every alien spotted since the map was last fogged, else the aliens spotted now.
    const std::vector<ICombatObject*>& GetAlertList() const;
    // Raises the alert of a spotted alien, once. The alert operations are virtual so that a test can watch
    // the units raise and show them.
    virtual void AddAlienAlert(ICombatObject* unit);
    // Takes the alert of a killed or no longer seen alien away.
    virtual void RemoveAlienAlert(ICombatObject* unit);
    // Whether the alien raises an alert now.
    virtual bool IsAlienAlerting(const ICombatObject* unit) const;
    // Shows one button of each HUD pair per listed alien, as far as the pairs go; the others are hidden.
    virtual void ShowAlienAlerts();
    // The alert button of the index (from 0) was clicked: the camera goes to the alien, which flashes.
    // Nothing for an index outside the list, a unit not of the AI side or a vehicle.
    void OnAlienAlertClicked(int32_t index);
    // The states of the message sequence (messageState): idle; choosing the next soldier to report; then
    // per message kind its showing, its time on screen and what follows it.
    static constexpr int32_t kMessageIdle = 0;
    static constexpr int32_t kMessageChoose = 1;
    static constexpr int32_t kMessageShowPanic = 2;
    static constexpr int32_t kMessagePanicShown = 3;
    static constexpr int32_t kMessagePanicPause = 4;
    static constexpr int32_t kMessageShowFlight = 5;
    static constexpr int32_t kMessageFlightShown = 6;
    static constexpr int32_t kMessageFleeing = 7;
    static constexpr int32_t kMessageShowBerserk = 8;
    static constexpr int32_t kMessageBerserkShown = 9;
    static constexpr int32_t kMessageBerserking = 10;
    static constexpr int32_t kMessageShowBleeding = 11;
    static constexpr int32_t kMessageBleedingShown = 12;
    static constexpr int32_t kMessageBleedingPause = 13;
    static constexpr int32_t kMessageDreadShown = 14;
    static constexpr int32_t kMessageDreadPause = 15;
    // Seconds a message stays up, and the pauses after a panic message and after a bleeding or dread one.
    static constexpr float kMessageSeconds = 3.0f;
    static constexpr float kPanicPauseSeconds = 0.6f;
    static constexpr float kMessagePauseSeconds = 0.5f;
    // One frame of the message sequence that a turn start arms: soldier by soldier, the camera goes to
    // each one who panics, flees, goes berserk, bleeds or is struck by dread, the message window tells it
    // and the soldier's reaction plays out before the next. First in the side's frame.
    void UpdateMessages(float seconds);
    // The start of the player's turn, in this order: aim mode left; from the second turn the terrain
    // (flammable objects next to fire burn down and smoke after a delay, self-closing doors close, the fog
    // of war comes back unless the map is revealed or "OriginalMode" keeps it), fire, smoke and flares step
    // on and the interiors refresh; the aliens are hidden until seen again and the first hierarch that
    // knows "Dread" becomes its source; the alert lists are emptied while the map is not revealed; every
    // unit starts its turn in roster order, each soldier then facing the dread; the alerts, the reserve
    // panel and the message sequence follow.
    void OnNewTurn();
    // Shows every tile to the player's side for the rest of the battle.
    void RevealMap();
    // Reveals the map, and queues the whole map for the window's refresh, once no alien still standing is
    // inside the combat window's reveal zone. Virtual so that a test can watch the units ask for it.
    virtual void CheckRevealMap();
    // The side's share of the end of deployment: the zone's marks go, and the drop pods too when the craft
    // is a "halberd" (the name holding it in any case).
    void OnDeploymentEnd(const KW50::str& craftName);
    // The damage that destroys a burning flammable object, the darkening of a fogged sprite, the smoke
    // delay's spread in milliseconds and the gas of a burnt tile's smoke.
    static constexpr int32_t kBurnDamage = 10000;
    static constexpr float kFogDarkening = 0.45f;
    static constexpr int32_t kBurntSmokeSpreadMs = 500;
    static constexpr const char* kBurntTileGas = "FlammableTilesSmoke";

private:
    // The terrain pass of every cell from the second turn on; the level and tile of every flammable object
    // that burnt are appended, in the order of the pass.
    void RenewTerrain(std::vector<std::pair<int32_t, KW50::TPoint>>& burnt);
    // Closes to the view every open alien craft whose hatches are all shut and in which no unit of the
    // squad stands.
    void CloseEmptyCrafts();
    // The soldier's resistance to the dread of the source, with the battle's draws.
    void FaceDread(ICharacter& soldier, const ICombatObject& source, int32_t psionicPower);
    // State 1: opens the message window when needed and picks the next soldier to report, or ends the
    // sequence.
    void ChooseNextMessage();
    // States 2, 5, 8 and 11: the message of the soldier being reported.
    void ShowMessage();
    // The timed states, once their time is up.
    void FinishTimedMessage();
    // States 7 and 10: the flight walk and the berserk attacks of the soldier being reported.
    void FollowReaction();
    // The soldier being reported; null when the index has left the roster.
    ICharacter* MessageSoldier() const;
    void HideMessageWindow();

public:
    // --- Fields ---
    std::shared_ptr<CCursorState> cursor;
    CCombatWindow* combatWindow = nullptr;
    // The label of the action points a previewed walk leaves, drawn into pathCostSprite's picture.
    std::shared_ptr<KW50::TTextGraphic> pathCostText;
    std::shared_ptr<CTileSprite> pathCostSprite;
    // The arrow over the selected unit.
    std::shared_ptr<CTileSprite> selectionArrow;
    // [direction][height]: directions NW, N, NE, E, SE, S, SW, W; heights low, medium, high.
    std::array<std::array<std::shared_ptr<CTileSprite>, kCoverHeightCount>, kDirectionCount> coverIndicators;
    int32_t lastClickLevel = -1;
    KW50::TPoint lastClickTile{-1, -1};
    std::vector<ICombatObject*> units;
    std::vector<ICharacter*> characters;
    std::vector<ICombatObject*> vehicles;
    ICombatObject* selectedUnit = nullptr;
    int32_t mode = kModeMove;
    // Non-zero: the next move-mode click plans a path even on the same tile.
    uint32_t forceReplan = 0;
    // The aiming level, or the number of medkit steps.
    int32_t aimLevel = 0;
    uint8_t aimIsMelee = 0;
    uint8_t aimIsHealing = 0;
    // Aliens kept for the alert buttons; saved.
    std::vector<ICombatObject*> trackedAliens;
    // Aliens raising an alert now.
    std::vector<ICombatObject*> alertAliens;
    // Non-zero while panic messages are being shown: berserk units and reaction fire wait.
    int32_t messageState = 0;
    float messageTimer = 0.0f;
    // The soldier being reported, by its place in characters.
    int32_t messageUnitIndex = 0;
    KW50::TWindow* messageWindow = nullptr;
    // The message script made no window in this sequence: the reactions play out without one.
    bool messagesWithoutWindow = false;
    // The morale changes of this turn's civilian deaths; saved.
    int32_t civilianMoraleThisTurn = 0;
    KW50::TPoint hoverTile{-1, -1};
    int32_t hoverLevel = -1;
    int32_t cursorFlags = kCursorAutoAim;
    std::vector<tSoldierProps> soldierProps;
    // The last attack preview found no possible shot.
    uint8_t previewBlocked = 0;
    std::shared_ptr<CTileSprite> hoverTarget;
    std::shared_ptr<CTileSprite> hoverTargetSeen;
    // While above 0, selecting a unit keeps the units' skip marks.
    int32_t selectNesting = 0;
    std::vector<std::shared_ptr<CTileSprite>> deployMarkers;
    uint8_t shiftHeld = 0;
    // The officer whose leadership bonus the squad enjoys, and the bonus.
    ICharacter* leader = nullptr;
    int32_t leaderBonus = 0;
    // The unit under the aim cursor for which aimLevel was bounded.
    ICombatObject* aimTargetUnit = nullptr;
    // The whole map is shown to the player: the fields of view keep no masks and set no light.
    uint8_t mapRevealed = 0;

private:
    // The selection's change behind SelectUnit and SelectUnitBeforeHud; the HUD is told only with showOnHud.
    void ChangeSelection(ICombatObject* unit, bool showOnHud);
    // The tile under a window point; false when there is none.
    bool TileAtPoint(const KW50::TPoint& windowPoint, KW50::TPoint& tile, int32_t& level) const;
    // Shows the unit's level and centres the camera on it.
    void ShowUnit(const ICombatObject& unit);
    // Units able to act: the selected one, and those in action still on the battlefield, in roster order.
    std::vector<ICombatObject*> UnitsAbleToAct() const;
    // Toggles each of the unit's two fire-mode flags that names a mode its item lacks.
    void CorrectFireModes(const ICombatObject& unit);
    // The part of arming that the hand and the vehicle weapon share, once the item is known to be usable.
    void ArmItem(CWeapon& weapon, bool primary, bool fromHud, bool melee, bool healing);
    // Keeps aimLevel within the highest level at the tile under the mouse.
    void BoundAimLevelAtMouse();
    // Primary weapon button or secondary: arm and stop the cursor's automatic switching.
    void OnWeaponButton(bool primary, bool fromHud);
    // Runs the side's hot-key action of that number.
    void RunActionKey(int32_t action);
    // Whether the selected unit's active item is its primary one.
    bool IsActiveItemPrimary() const;

    void CreatePathCostLabel();
    void CreateMapMarks();
    // The body item of the armour's row, picked by the member; empty without a row.
    KW50::str BodyItemName(const KW50::str& armourName, KW50::str tSoldierProps::*item) const;
    // A saved body a soldier carries becomes a campaign item; false when the entry must go.
    bool ResolveCarriedBody(SlotItem& entry);

    // The tracked aliens of a loaded record by unit index, until AfterLoad turns them into units.
    std::vector<int32_t> m_loadedTrackedIndices;
    // The left button in the deployment phase, in move mode and in aim mode.
    void DeployClick(const KW50::TPoint& windowPoint);
    void MoveClick(const KW50::TPoint& tile, int32_t level);
    void AimClick(const KW50::TPoint& tile, int32_t level);
    // The right button outside aim mode.
    void RightClick(const KW50::TPoint& windowPoint);
    // The wheel outside aim mode.
    void WheelOutsideAim(bool forward);
    // A soldier of the side other than the selected one who can act, standing on the tile; null for none.
    ICombatObject* SquadmateAt(int32_t level, const KW50::TPoint& tile) const;
    // The texts, trace, crosshair images and area marks of a shot that cannot be made.
    void ShowRefusal();
    // The damage area of an exploding or spreading item at the tile, marked by the cursor.
    void MarkDamageArea(const CWeapon& weapon, int32_t level, const KW50::TPoint& tile);
    // The medkit's heal text: the gain and the patient's hit points before and after.
    void ShowHealPreview(const CWeapon& weapon, const ICombatObject* patient);
};

// A point of a sub-map placed into the map at the offset, turned by the orientation (0 to 3) within the
// sub-map's size; another orientation leaves the point as it is.
KW50::TPoint RotateSpawnPoint(const KW50::TPoint& point, int32_t orientation, const KW50::TPoint& offset,
                              const KW50::TPoint& size);

} // namespace Skarvelans
