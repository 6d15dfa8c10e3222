#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/groundcombat/controller/GroundMissionInfo.h"
#include "game/shell/GeoscapeLoad.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace KW50
{
class TAnimatedTexture;
class TMessageListener;
class TTextureAtlas;
} // namespace KW50

namespace Skarvelans
{

class Airplane;
class ConfirmDialogListener;
class Cue;
class Draggable;
class GroundCombatInterface;
class Item;
class NonUniformScaledImage;
class Tooltip;

// The game shell's one application record, in static storage for the whole run: built before the program
// starts (its constructors touch no engine service: no settings, log, string table or textures) and
// destroyed after it returns. It holds the configuration, the campaign and everything the engine's
// callbacks and the geoscape's update serve from it.
class GameShell
{
public:
    // A text waiting to be shown as a message box.
    struct MessageBoxEntry
    {
        KW50::str text;
        bool resumeAtSpeed1 = false;
    };
    // A notice that offers to open a base's screen at a tab.
    struct GoToBaseMessage
    {
        bool resumeAtSpeed1 = true;
        KW50::str message;
        KW50::str baseName;
        KW50::str tabName;
        KW50::str buttonText;
    };
    // A titled message with a list of lines, about a base.
    struct MessageList
    {
        bool resumeAtSpeed1 = false;
        KW50::str title;
        KW50::str message;
        KW50::str list;
        KW50::str baseName;
    };
    // A notification's three texts (title, text, script).
    struct TextTriple
    {
        KW50::str title;
        KW50::str text;
        KW50::str script;
    };
    // A building that was finished: the base's name and the building's type key.
    struct CompletedBuilding
    {
        KW50::str baseName;
        KW50::str buildingType;
    };
    // A UFO sighting with its texts made when it was seen.
    struct DetectedUfo
    {
        int32_t x = 0;
        int32_t y = 0;
        KW50::str name;
        KW50::str eventKey;
        KW50::str sizeText;
        KW50::str altitudeText;
        KW50::str headingKey;
        KW50::str speedText;
        int32_t ufoId = 0;
        bool identified = false;
    };
    // A crash site found: its texts and air-strike value.
    struct CrashSiteNotice
    {
        KW50::str name;
        KW50::str sizeText;
        KW50::str tilesetText;
        int32_t airstrikeValue = 0;
        int32_t ufoId = 0;
    };
    // A pursuit that lost its target, at the target's last point.
    struct LostTarget
    {
        int32_t x = 0;
        int32_t y = 0;
        int32_t aircraftId = 0;
        KW50::str targetName;
        KW50::str aircraftName;
    };
    // A notice about a city (a terror site, an aborted terror).
    struct CityNotice
    {
        KW50::str cityName;
    };
    // The end of a terror attack on a city, with its two figures.
    struct CityTally
    {
        KW50::str cityName;
        int32_t first = 0;
        int32_t second = 0;
    };
    // One defence of an attacked base: its name and two figures.
    struct BaseDefenceShot
    {
        KW50::str name;
        int32_t first = 0;
        int32_t second = 0;
    };
    // A UFO attacking a base. The base is named, not pointed to: a base lost meanwhile is not touched.
    struct BaseAttack
    {
        int32_t ufoId = 0;
        KW50::str baseName;
        std::vector<BaseDefenceShot> defences;
        // The attacking alien mission's id, 0 for none.
        int32_t missionId = 0;
    };
    // An aircraft at a point, named as dialogs name it (low fuel, goal reached).
    struct AircraftAtPoint
    {
        int32_t x = 0;
        int32_t y = 0;
        KW50::str aircraftName;
        int32_t aircraftId = 0;
    };
    // An encyclopaedia entry unlocked.
    struct VaskpediaUnlock
    {
        KW50::str entryName;
        bool instant = false;
    };
    // An air combat waiting to be fought.
    struct AirCombat
    {
        int32_t aircraftId = 0;
        int32_t ufoId = 0;
        int32_t region = 0;
    };
    // A meeting of the player's aircraft and a UFO waiting for the engage dialog.
    struct Engagement
    {
        int32_t aircraftId = 0;
        int32_t ufoId = 0;
        // The alien side started it.
        bool airSuperiority = false;
    };
    // A ground combat waiting for its confirmation.
    struct GroundCombatRequest
    {
        int32_t dropshipId = 0;
        int32_t targetId = 0;
        KW50::str missionName;
        // Empty: the confirmation names the target craft.
        KW50::str siteName;
    };
    // A craft named by id (a discovered crash site, a dropship that survived its crash).
    struct CraftNotice
    {
        int32_t craftId = 0;
    };
    // A UFO seen terrorising a city from the air, with the city's name.
    struct AerialTerrorSighting
    {
        int32_t ufoId = 0;
        KW50::str text;
    };
    // An alien base found at a point.
    struct DiscoveredAlienBase
    {
        int32_t x = 0;
        int32_t y = 0;
        bool foundByAircraft = false;
    };
    // What a relocation brought to a base: the geoscape puts the items into its stores and brings the
    // soldiers and vehicles of the ids into it.
    struct TransportRecord
    {
        KW50::str baseName;
        std::vector<std::pair<Item*, int32_t>> items;
        std::vector<int32_t> soldierIds;
        std::vector<int32_t> vehicleIds;
    };
    struct ListenerRemoval
    {
        KW50::TMessageListener* listener = nullptr;
        bool destroy = false;
    };
    struct CueTimer
    {
        Cue* cue = nullptr;
        float seconds = 0.0f;
    };
    static constexpr int32_t kShadowCount = 8;

    GameShell();
    ~GameShell();
    GameShell(const GameShell&) = delete;
    GameShell& operator=(const GameShell&) = delete;

    // The battle controller reports a battle running or finishing.
    bool IsBattleRunning() const;

    // The game's one configuration record.
    GameConfig& config;
    Game game;
    KW50::str confirmId;
    ConfirmDialogListener* confirmListener = nullptr;
    int32_t confirmCookie = 0;
    Tooltip* tooltip = nullptr;
    bool tooltipHideRequested = false;
    int32_t mousePositionX = 0;
    int32_t mousePositionY = 0;
    // The geoscape's notification queues, each served from its front by the notification chain.
    // The last funding report: a line per funding region and the total line; only its presence is read.
    std::vector<KW50::str> fundingQueue;
    std::vector<MessageBoxEntry> messageBoxQueue;
    std::deque<MessageList> messageBoxLists;
    std::deque<GoToBaseMessage> goToBaseMessages;
    std::deque<CompletedBuilding> completedBuildings;
    std::deque<DetectedUfo> detectedUfos;
    std::deque<CrashSiteNotice> crashSites;
    std::deque<LostTarget> lostTargets;
    std::deque<CityNotice> terrorSites;
    std::deque<CityTally> terrorEndsFwot;
    std::deque<CityTally> terrorEndsFwt;
    std::deque<CityNotice> terrorAborts;
    std::deque<CityTally> aerialTerrorFailures;
    std::deque<BaseAttack> baseAttacks;
    std::deque<AircraftAtPoint> lowFuelAircraft;
    std::deque<AircraftAtPoint> reachedGoals;
    std::deque<VaskpediaUnlock> vaskpediaUnlocks;
    std::deque<TransportRecord> arrivedTransports;
    std::deque<AirCombat> airCombats;
    std::deque<Engagement> engagements;
    std::deque<GroundCombatRequest> groundCombatRequests;
    std::deque<CraftNotice> discoveredCrashSites;
    std::deque<AerialTerrorSighting> aerialTerrorSightings;
    std::deque<DiscoveredAlienBase> discoveredAlienBases;
    std::deque<CraftNotice> survivedCrashes;
    std::deque<TextTriple> explanatoryTooltips;
    // The aircraft id of the open interceptor dialog.
    int32_t iceptorAircraft = 0;
    // A notification dialog is on screen: no further one is shown meanwhile.
    bool dialogOpen = false;
    // Pause menus open (the geoscape's or the battle's): time stands and no notice opens above them, so
    // that the save written from one holds the campaign as the player saw it.
    int32_t pauseMenusOpen = 0;
    // Closing the shown dialog restarts time at speed 1.
    bool dialogAux = false;
    bool baseDefended = false;
    // Notice dialog scripts found missing, each logged once.
    std::set<std::string> missingNoticeScripts;
    // The item being dragged with the mouse; null when nothing is.
    Draggable* dragged = nullptr;
    // A copy taken from a stores source belongs to no model object: this reference keeps it alive until
    // the drag ends, and a slot that takes it shares it. For a drag of a model's item, the model's own
    // reference when the source holds one; else empty.
    std::shared_ptr<Draggable> draggedCopy;
    // The drag came from the stores: a release over nothing puts nothing back.
    bool dragFromStores = false;
    int32_t dragIconWidth = 0;
    int32_t dragIconHeight = 0;
    KW50::TWindow* dragSource = nullptr;
    KW50::TWindow* dragSourceParent = nullptr;
    // The target of the notification on screen.
    int32_t notifyX = 0;
    int32_t notifyY = 0;
    int32_t notifyAircraftId = 0;
    KW50::str notifyBaseName;
    KW50::str notifyCityName;
    // Windows the next geoscape update destroys, takes out of the raw-event watchers, and listeners it
    // unregisters (and deletes when asked): code inside the window manager's dispatch queues its changes
    // here so that nothing changes the tree or the listener list while it is walked.
    std::vector<KW50::TWindow*> deferredDeletes;
    std::vector<KW50::TWindow*> deferredWatcherRemovals;
    std::vector<ListenerRemoval> deferredListenerRemovals;
    Airplane* baseDefenceFlight = nullptr;
    NonUniformScaledImage* disclaimerImage = nullptr;
    // The type of the window that last set the mouse cursor.
    KW50::TWindow::TTypeTag cursorOwner = nullptr;
    // The battle controller; made with the record, deleted first at its destruction.
    GroundCombatInterface* groundCombat = nullptr;
    std::vector<CueTimer> musicCues;
    // The navigation bar, taken out of the screen while a battle runs.
    KW50::TWindow* rememberedNavigationBar = nullptr;
    std::shared_ptr<KW50::TTextureAtlas> uiAtlas;
    // 0 none; 1 a battle start was requested (the next frame shows the base picture); 2 that frame was
    // drawn (the next update starts the battle).
    // battleStartState: no start requested, the start picture is wanted, the picture was drawn.
    static constexpr int32_t kBattleStartNone = 0;
    static constexpr int32_t kBattleStartRequested = 1;
    static constexpr int32_t kBattleStartDrawn = 2;
    int32_t battleStartState = kBattleStartNone;
    Airplane* finalMissionDropship = nullptr;
    // Set by the clock, the month change, a battle's end and F8; the next geoscape update saves and clears
    // it.
    bool autosaveRequested = false;
    std::array<std::shared_ptr<KW50::TAnimatedTexture>, kShadowCount> unitShadows;
    GroundMissionInfo pendingMission;
    // The geoscape's screen, built behind the main menu.
    GeoscapeLoad geoscapeLoad;
};

// The application record.
GameShell& GetGameShell();

} // namespace Skarvelans
