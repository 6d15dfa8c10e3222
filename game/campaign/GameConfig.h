#pragma once

#include "engine/foundation/TColor.h"
#include "engine/foundation/str.h"
#include "game/campaign/HotkeyBinding.h"

#include <cstdint>

class TiXmlDocument;

namespace Skarvelans
{

// Index of the difficulty-dependent values: easy, normal, veteran, superhuman (the files say "Insane"
// for the last where a key has children).
inline constexpr int kDifficultyCount = 4;
// Index of the funding-region values, in region order NA, CA, SA, EU, RU, NAF, SAF, ME, IN, AA.
inline constexpr int kRegionCount = 10;
// The soldier ranks, Private to Colonel.
inline constexpr int kRankCount = 8;

// The tuning values of the campaign and the strategic screens, read from "assets/gameconfig.xml" (with
// the mods merged in) and then from the player's own "gameconfig.xml". Each key of the files is one field
// of the same name; a file that leaves a key out keeps the value before it. The record lives in static
// storage and is filled with its defaults before the program starts, so its constructor touches no
// engine service; the sound manager is reached only from Load.
class GameConfig
{
public:
    struct StartingTime
    {
        int32_t year = 1979;
        int32_t month = 9;
        int32_t day = 1;
    };
    struct StatRange
    {
        int32_t min = 45;
        int32_t max = 55;
    };
    struct Progress
    {
        int32_t pointsToProgress;
        int32_t maxPointsInSingleBattle;
        int32_t globalMaxProgress;
    };
    struct Rank
    {
        int32_t rankPoints;
        KW50::str label; // a string-table label
    };
    struct IntRange
    {
        int32_t min;
        int32_t max;
    };
    struct EventPenalty
    {
        int32_t land;
        int32_t sea;
    };
    // A colour of four components in 0..255.
    struct AirCombatColour
    {
        int32_t red = 0;
        int32_t green = 0;
        int32_t blue = 0;
        int32_t alpha = 0;
    };

    GameConfig() = default;

    // Puts every value back to its default and returns the record.
    GameConfig& InitDefaults();
    // Reads the keys of a configuration document. With alreadyParsed the document is the merged one;
    // without, it only names its file (its value), which is read here. A missing or empty file, or one
    // whose root is not "GameConfig", changes nothing.
    void Load(TiXmlDocument& document, bool alreadyParsed);
    // Reads the three air-combat colours of a parsed "assets/colours.xml".
    void LoadAirCombatColours(const TiXmlDocument& document);
    // The pointer speed of the options screen. The desktop's own pointer speed is the player's, not the
    // game's: it is only stored here, and nothing is restored at exit.
    void SetMouseSpeed(int32_t speed) { mouseSpeed = speed; }
    // The radar range colour for a detection chance, from the plain or the possible-range colour.
    KW50::TColor GetRadarRangeColour(float chance, bool possible) const;
    // The time factor of game speed 1..4 (gameSpeed1..gameSpeed4); speed 1's for any other number.
    float GetGameSpeedFactor(int32_t speed) const;

    // True when an element of that name (a child of the named parent element, or of the root without
    // one) is read as a key.
    static bool IsKnownElement(const KW50::str& name, const KW50::str& parent = KW50::str());

    // --- Time, start and money ---
    float gameSpeed1 = 0.3f;
    float gameSpeed2 = 10.0f;
    float gameSpeed3 = 100.0f;
    float gameSpeed4 = 600.0f;
    float zoomSpeed = 0.1f;
    StartingTime startingTime;
    int32_t startingMoney = 1000000;
    int32_t newBaseCost = 1800000;
    int32_t startingSoldiers = 10;
    int32_t startingScientists = 10;
    int32_t startingTechnicians = 10;
    int32_t scientistCost = 25000;
    int32_t technicianCost = 25000;
    int32_t soldierCost = 20000;
    float xferCost = 0.1f;
    int32_t labSpacePerBuilding = 50;
    int32_t manSpacePerBuilding = 50;
    int32_t livSpacePerBuilding = 50;
    float lidarArrayEfficiency = 1.25f;
    float quantumLabEfficiency = 1.5f;
    float nanotechWsEfficiency = 1.5f;
    KW50::str startingAirplane1;
    KW50::str startingAirplane2;
    KW50::str startingAirplane3;

    // --- Strategic screen drawing ---
    float earthBGColorRed = 0.0f;
    float earthBGColorGreen = 0.0f;
    float earthBGColorBlue = 0.0f;
    float continentEdgeColorRed = 0.0f;
    float continentEdgeColorGreen = 0.6f;
    float continentEdgeColorBlue = 0.4f;
    float earthBorderColorRed = 0.5f;
    float earthBorderColorGreen = 0.5f;
    float earthBorderColorBlue = 0.5f;
    float earthBorderColorAlpha = 1.0f;
    float gridAlpha = 0.12f;
    float lightmapAlpha = 0.75f;
    float baseDetailZoom = 0.5f;
    float flightPathColorR = 0.4f;
    float flightPathColorG = 0.0f;
    float flightPathColorB = 0.0f;
    float flightPathColorA = 0.8f;
    float flightPathAnimColorR = 0.83f;
    float flightPathAnimColorG = 0.35f;
    float flightPathAnimColorB = 0.01f;
    float flightPathAnimColorA = 0.8f;
    float eventFadeInterval = 3.0f;
    float eventAlpha1 = 0.843137f;
    float eventAlpha2 = 0.321568f;
    float eventAlpha3 = 0.239215f;
    float eventBGAlpha1 = 0.843137f;
    float eventBGAlpha2 = 0.321568f;
    float eventBGAlpha3 = 0.239215f;
    int32_t eventMarkerSize = 16;

    // --- Radar ---
    float radarRange1 = 800.0f;
    float radarRange2 = 1000.0f;
    float radarRange3 = 1200.0f;
    float radarRangeColorRed = 0.1882f;
    float radarRangeColorGreen = 0.4196f;
    float radarRangeColorBlue = 0.529f;
    float radarPossibleRangeColorRed = 0.3f;
    float radarPossibleRangeColorGreen = 0.0f;
    float radarPossibleRangeColorBlue = 0.0f;
    bool showPossibleRadarRanges = false;
    float lwRadarRangeThickness = 2.0f; // written as an integer
    float radarDetectionChance1 = 0.1f;
    float radarDetectionChance2 = 0.4f;
    float radarDetectionChance3 = 0.7f;
    float radarDetectionChance4 = 1.0f;
    float radarAlpha1 = 0.3f;
    float radarAlpha2 = 0.35f;
    float radarAlpha3 = 0.4f;
    float radarAlpha4 = 0.45f;
    float radarDetectionChance = 0.1f;
    float trackingRange = 1.2f;

    // --- Soldiers ---
    int32_t minSoldierAge = 25;
    int32_t maxSoldierAge = 35;
    int32_t femaleSoldierChance = 40; // percent
    struct SoldierStats
    {
        StatRange actionPoints;
        StatRange resilence;
        StatRange strength;
        StatRange accuracy;
        StatRange reflexes;
        StatRange bravery;
    } soldierStats;
    int32_t startingSoldiersStatBonus = 5;
    struct SoldierDevelopment
    {
        Progress APProgress{300, 600, 120};
        Progress strengthProgress{20, 40, 100};
        Progress accuracyProgress{5, 10, 100};
        Progress reflexesProgress{3, 6, 100};
        Progress braveryProgress{1, 2, 100};
        // Has no points per battle: reading the key sets them to 0.
        Progress resilienceProgress{4, 0, 100};
        float strengthCoeff = 80.0f; // an optional attribute of strengthProgress
    } soldierDevelopment;
    // Private, Corporal, Sergeant, Lieutenant, Captain, Major, Commander, Colonel.
    Rank soldierRanks[kRankCount] = {
        {0, "rank.private"},  {3, "rank.corporal"}, {10, "rank.sergeant"},  {20, "rank.lieutenant"},
        {40, "rank.captain"}, {60, "rank.major"},   {80, "rank.commander"}, {110, "rank.colonel"},
    };
    int32_t BaseSoldierCarryingCapacity = 20;
    float SoldierCarryingCapacityStrengthMul = 0.1f;
    float limitCarryCapacityMul = 2.0f;
    float lowStatColorR = 0.9f;
    float lowStatColorG = 0.5f;
    float lowStatColorB = 0.1f;
    float lowStatColorA = 1.0f;
    float highStatColorR = 0.0f;
    float highStatColorG = 1.0f;
    float highStatColorB = 0.4f;
    float highStatColorA = 1.0f;
    int32_t customSoldierCreationChance = 5; // percent
    KW50::str customSoldierList;
    bool showStatsIncrements = false;
    bool allowFiringReservedTUs = true;

    // --- Aircraft and air combat ---
    float refuelRate = 0.12f; // the file's percent divided by 100
    float repairRate = 0.02f; // the file's percent divided by 100
    int32_t rearmTime = 30;
    int32_t recoverTime = 72;
    float dmgLevelTreshold1 = 1.0f;
    float dmgLevelTreshold2 = 0.81f;
    float dmgLevelTreshold3 = 0.61f;
    float dmgLevelTreshold4 = 0.41f;
    float dmgLevelTreshold5 = 0.21f;
    float dmgLevelTreshold6 = 0.01f;
    float airCombatFuelBurnRate = 5.0f;
    bool airplaneRecovery = true; // written as an integer; on exactly for 1
    int32_t airCombatEngageDistance = 150;
    float airCombatAICurage = 0.8f;
    float airCombatAIThinkChance[kDifficultyCount] = {0.0f, 0.1f, 0.3f, 1.0f};
    float afterBurnerFuelMultiplier = 2.0f;
    float afterBurnerSpeedMultiplier = 1.25f;
    float evadeFuelMultiplier = 2.0f;
    float evadeChance = 0.3f;
    float evadeLength = 2.0f;
    float evadeCooldown = 2.0f;
    int32_t forceMissionWing = -1;
    float airCombatTurnSpeedDecrease = 0.8f;
    float airCombatDodgeDistance = 0.5f;
    float overkillPercent = 15.0f;
    float rollSideSpeed = 0.2f;
    float projectileAlphaMod = 1.0f;
    KW50::TColor projectileColorUfo{0.8f, 0.84f, 0.02f, 1.0f};
    KW50::TColor projectileColorHuman{0.08f, 0.84f, 0.02f, 1.0f};
    float ACProjMissRate = 0.0f;
    int32_t ufoProtectionDistance = 500;
    int32_t ufoProtectionChanceLimit = 1000;
    int32_t AACStrengthModifier = 10;
    int32_t AACHealthModifier = 20;
    int32_t AACHarmlessWinRate = 150;
    KW50::str acTestUFO1 = "airplane.alien.corvette";
    KW50::str acTestUFO2 = "airplane.alien.fighter";
    KW50::str acTestUFO3 = "airplane.alien.fighter";
    bool debugACHitCircles = false;
    int32_t powerCoresExplodeChance = 20;           // percent
    int32_t killCrewOnCrashChance = 20;             // percent
    int32_t killCrewOnPowerCoreExplodedChance = 40; // percent
    int32_t dropshipCrashSeaDeath = 50;             // percent, as the other dropship crash keys
    int32_t dropshipCrashSeaWounded = 25;
    int32_t dropshipCrashSeaHarmless = 25;
    int32_t dropshipCrashEnemyDeath = 50;
    int32_t dropshipCrashEnemyWounded = 25;
    int32_t dropshipCrashEnemyHarmless = 25;
    int32_t dropshipCrashFriendlyDeath = 25;
    int32_t dropshipCrashFriendlyWounded = 50;
    int32_t dropshipCrashFriendlyHarmless = 25;

    // --- Funding regions and relations ---
    float continentInitRelation[kRegionCount] = {200, 200, 200, 200, 200, 200, 200, 200, 200, 200};
    float continentMod[kRegionCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t forecastChangeRounding = 2000;
    float relationsCap = 2.5f;
    int32_t lostContinentsLimit[kDifficultyCount] = {7, 6, 5, 4};
    float fundingDamageModifier[kDifficultyCount] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t terrorFailurePenalty = 20;
    int32_t aerialTerrorFailurePenalty = 15;
    int32_t terrorSuccessBonus = 150;
    int32_t terrorCivilianSurvivedBonus = 0;
    int32_t terrorLocalForcesSurvivedBonus = 0;
    struct EventsPenalty
    {
        EventPenalty Abduction{20, 15};
        EventPenalty AirlinerShotdown{15, 10};
        EventPenalty MinorCivilianAttack{25, 20};
        EventPenalty MajorCivilianAttack{35, 20};
        EventPenalty MajorMilitaryAttack{40, 35};
    } eventsPenalty;
    bool crashsiteFundingBonus = false;
    float crashsiteFundingModifier = 1.0f;

    // --- Alien activity ---
    float alienWavePeriod = 720.0f;
    float alienWavePeriodVariation = 0.5f;
    float alienWavePeriodMultiplier = 0.5f;
    float alienMissionMaxStartDelay = 30.0f;
    float researchTicksPerMinute = 0.05f;
    int32_t researchAbductionEventChance = 25;
    float groundAttackTicksPerMinute = 0.016666f;
    int32_t groundAttackGAEventChance = 50;
    int32_t groundAttackAirlinerEventChance = 5;
    int32_t bombingRunAerialTerrorChance = 2;
    float bombingRunTicksPerMinute = 0.016666f;
    int32_t bombingRunGAEventChance = 50;
    float airSuperiorityTicksPerMinute = 0.016666f;
    int32_t airSuperiorityAirlinerEventChance = 35;
    int32_t airSuperiorityCooldownTime = 3;
    float scoutTicksPerMinute = 0.016666f;
    float alienBaseTickerPerMinute = 0.016666f;
    float supplyRunTicker = 10.0f;
    float alienBaseRelationsDamagePerDay = 6.0f;
    int32_t constructionMissionTickerLimit1 = 1500;
    int32_t constructionMissionTickerLimit2 = 1000;
    int32_t constructionMissionTickerLimit3 = 500;
    int32_t constructionMissionDelay1 = 5;
    int32_t constructionMissionDelay2 = 7;
    int32_t constructionMissionDelay3 = 14;
    int32_t constructionMissionDelay4 = 30;
    int32_t baseAttackMissionDelay = 14;
    int32_t terrorMissionDelay = 7;
    IntRange terrorMissionDuration{10, 18};
    IntRange aerialTerrorMissionDuration{3, 12};
    int32_t reinforcementChance = 50;
    float minimumMissionsLandTime = 180.0f;
    int32_t alienBaseDiscoveryChance = 25;
    int32_t alienBaseDiscoveryCycle = 43200; // game minutes; the file gives days
    float alienAITickerIdle = 0.0f;
    int32_t minMissionCount = 1;
    int32_t maxMissionCount = 20;
    int32_t highBandTicker = 10000;
    float parabolicPower = 0.2f;
    int32_t maxMissionAlienBaseModifier = 1;
    int32_t maxMissionHumanBaseModifier = 1;
    // The alien director's ticker at the start of a campaign.
    int32_t startingAlienTicker = 0;
    int32_t mediumAlienBaseTickerLimit = 5000;
    int32_t largeAlienBaseTickerLimit = 10000;
    int32_t independentAlienBaseGrowth = 0;
    float alienBaseGrowthPerDay = 0.0f;
    float alienBaseStartingTickerMultiplier = 1.0f;
    int32_t alienBaseSupplyGrowth = 0;

    // --- Difficulty multipliers, by difficulty ---
    float alienTickerSpeed[kDifficultyCount] = {0.8f, 1.0f, 1.2f, 1.3f};
    float ufoHealth[kDifficultyCount] = {0.8f, 1.0f, 1.2f, 1.5f};
    float alienAttribute[kDifficultyCount] = {0.9f, 1.0f, 1.1f, 1.25f};
    float alienWeaponDamage[kDifficultyCount] = {0.9f, 1.0f, 1.1f, 1.25f};
    float alienWeaponAccuracy[kDifficultyCount] = {0.9f, 1.0f, 1.1f, 1.25f};
    float humanAirplaneSpeed[kDifficultyCount] = {1.1f, 1.0f, 0.9f, 0.9f};
    float humanAirplaneRange[kDifficultyCount] = {1.1f, 1.1f, 0.9f, 0.9f};

    // --- Interface, sound and input ---
    int32_t doubleClickRate = 200; // milliseconds
    bool reverseMouseWheelNextSoldier = false;
    bool mouseWheelChangesCameraLevel = false;
    float buttonRepeatTime = 0.5f;
    float buttonRepeatAcceleration = 0.95f;
    float tooltipTimeout = 1.0f;
    float buttonsOverlapAdjust = 1.0f;
    bool autoscaleTexts = false;
    float instantResearchesPopupDelay = 0.0f;
    float disclaimerTextTimeout = 0.0f;
    int32_t disclaimerTextSize = 0;
    KW50::str disclaimerText = "asadasdasdasdadasda\ndasdasdasdasd\nasdasdadasd";
    int32_t mouseSpeed = kDefaultMouseSpeed;
    int32_t startupMouseSpeed = kDefaultMouseSpeed;
    int32_t keySpeed = 5;
    // The binding in force of each action (the last file read wins) and its default (the first file's).
    KeyBindingTable keyBindings;
    KeyBindingTable defaultKeyBindings;

    // --- Debug and compatibility ---
    bool debugItems = false;
    bool oneDayHack = false;
    bool showAIDebug = true;
    // Saves are written without the section tags older versions cannot skip.
    bool saveCompatibility = false;

    // --- Air-combat colours, from "assets/colours.xml" ---
    AirCombatColour AirCombatGridColour;
    AirCombatColour AirCombatPlayerRangeColour;
    AirCombatColour AirCombatEnemyRangeColour;

private:
    // The desktop has no pointer speed of its own to read on Linux; this is the middle of its 1..20 scale.
    static constexpr int32_t kDefaultMouseSpeed = 10;
};

// The colour of a soldier's stat value: light to dark green as the value passes the thresholds of its
// range, opaque white at the top.
KW50::TColor GetStatColour(int32_t value, bool highRange);

// The game's one configuration record, filled with its defaults before the program starts.
GameConfig& GetGameConfig();

} // namespace Skarvelans
