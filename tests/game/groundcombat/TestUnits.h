#pragma once

#include "engine/foundation/TColor.h"
#include "game/campaign/SaveFile.h"
#include "game/groundcombat/ai/AIBlackboard.h"
#include "game/groundcombat/ai/AIKnowledgeSystem.h"
#include "game/groundcombat/ai/CAICharacter.h"
#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/groundcombat/units/CVehicleArmour.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/IItem.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace Skarvelans
{

// What every unit of the ground-combat tests answers alike: it stacks its floating texts upward from its screen position (the newest lowest) and notes how it
// was killed.
template <class Base>
class TestUnitBase : public Base
{
public:
    static constexpr float kTextSpacing = 16.0f;

    using Base::Base;

    bool IsOutOfAction() const override { return outOfAction || this->IsDown(); }
    bool IsHuman() const override { return human; }
    void ShowPathPreview(const tPath&) override {}
    int32_t GetSightRange() const override { return 0; }
    float GetSightRangeF() const override { return 0.0f; }
    int32_t GetNightSightBonus() const override { return 0; }
    void LayoutFloatingTexts() override
    {
        const size_t count = this->floatingTexts.size();
        for (size_t i = 0; i < count; ++i)
        {
            this->floatingTexts[i].position = this->pathCursor;
            this->floatingTexts[i].position.y -= kTextSpacing * static_cast<float>(count - 1 - i);
        }
    }
    KW50::str GetTypeName() const override { return typeName; }
    // Notes every hit before the unit takes it.
    bool TakeDamage(int32_t amount, ICombatObject* attacker) override
    {
        damageTaken += amount;
        return Base::TakeDamage(amount, attacker);
    }
    void KilledByCharacter(ICombatObject* killer) override { kills.push_back({"character", killer}); }
    void KilledByVehicle(ICombatObject* killer) override { kills.push_back({"vehicle", killer}); }

    bool outOfAction = false;
    bool human = true;
    KW50::str typeName;
    int32_t damageTaken = 0;
    std::vector<std::pair<std::string, ICombatObject*>> kills;
};

// A character of the ground-combat tests: its free action points are set directly; hand items put in
// hands are the test's own (never deleted).
// The operations whose bodies belong to the death code are recorded in calls as "Name(arg, ...)"; stun damage lowers the stun points.
class TestCharacter : public TestUnitBase<ICharacter>
{
public:
    TestCharacter(int32_t controller, int32_t x, int32_t y, int32_t onLevel = 0)
        : TestUnitBase<ICharacter>(nullptr, controller)
    {
        tile = KW50::TPoint(x, y);
        level = onLevel;
    }
    // The character of a new battle, made without a combat window.
    TestCharacter(const tCharacterStats& stats, int32_t controller)
        : TestUnitBase<ICharacter>(stats, nullptr, KW50::str(), KW50::str(), controller)
    {
    }
    ~TestCharacter() override { handItems = {}; }
    int32_t GetFreeAP() const override { return freeAP; }
    int32_t GetSightRange() const override { return sightRange; }
    float GetSightRangeF() const override { return static_cast<float>(sightRange); }
    bool TakeStunDamage(int32_t amount, ICombatObject*) override
    {
        calls.push_back("TakeStunDamage(" + std::to_string(amount) + ")");
        stunPoints -= amount;
        return false;
    }
    void PlaceBloodStain() override { calls.push_back("PlaceBloodStain()"); }
    void PlayInjurySound() override { calls.push_back("PlayInjurySound()"); }
    void ChangeMorale(int32_t amount) override
    {
        calls.push_back("ChangeMorale(" + std::to_string(amount) + ")");
    }
    // Puts on an armour with the flags.
    void Wear(bool heavy, bool jumpPack, bool hovers)
    {
        armour = std::make_unique<CArmour>("test");
        armour->heavy = heavy;
        armour->jumpPack = jumpPack;
        armour->hovering = hovers;
        isHeavy = heavy;
    }
    int32_t freeAP = 1000;
    int32_t sightRange = 0;
    std::array<IItem*, 2>& hands = handItems;
    std::vector<std::string> calls;
};

// A vehicle of the tests, with its plating: placed and turned at once, finding no path.
class TestVehicle : public TestUnitBase<ICombatObject>
{
public:
    TestVehicle(int32_t controller, int32_t x, int32_t y, bool hovers = false)
        : TestUnitBase<ICombatObject>(nullptr, controller)
    {
        tile = KW50::TPoint(x, y);
        isVehicle = 1;
        plating.hovering = hovers;
    }
    bool SetPosition(int32_t onLevel, const KW50::TPoint& onTile) override
    {
        level = onLevel;
        tile = onTile;
        return true;
    }
    bool TurnTo(int32_t toFacing) override
    {
        facing = toFacing;
        return true;
    }
    bool FindPath(int32_t, const KW50::TPoint&, tPath&) override { return false; }
    int32_t GetFreeAP() const override { return 1000; }
    const CArmourBase* GetArmour() const override { return &plating; }
    int32_t GetSize() const override { return size; }

    CVehicleArmour plating{"test"};
    int32_t size = 1;
};

// An item held in a hand.
class TestItem : public IItem
{
public:
    explicit TestItem(int32_t itemKind) { kind = itemKind; }
    // Notes where it was moved; the test moves it between cells itself when it needs that.
    void MoveTo(int32_t toLevel, const KW50::TPoint& toTile) override
    {
        movedToLevel = toLevel;
        movedTo = toTile;
    }
    void SetTimer(int32_t) override {}

    int32_t movedToLevel = -1;
    KW50::TPoint movedTo;
};

// An AI character made by the recording AI control: it stands in the window's grids without a sprite, and
// counts how often it was shown to the player.
class TestAICharacter : public TestUnitBase<CAICharacter>
{
public:
    TestAICharacter(const tCharacterStats& characterStats, CCombatWindow* window, const KW50::str& unitName)
        : TestUnitBase<CAICharacter>(characterStats, nullptr, KW50::str(), unitName, kSideAI)
    {
        combatWindow = window;
    }
    bool IsMindControlProxy() const override { return false; }
    bool TakeStunDamage(int32_t, ICombatObject*) override { return false; }
    void PlaceBloodStain() override {}
    void PlayInjurySound() override {}
    void ShowToPlayer(bool visible) override { shownToPlayer += visible ? 1 : 0; }

    // How the AI control made it: "CreateAIUnit", "CreateCivilian" or "CreateFriendlyAIUnit", with the
    // role, rank, race and weapon or type name it was given.
    std::string madeBy;
    int32_t role = 0;
    std::string rankName;
    std::string raceName;
    std::string weaponName;
    int32_t shownToPlayer = 0;
};

// The AI side of the tests: every AI unit hovers or none does; race properties come from a table.
// Units it makes (owned by it) stand in the window given and join units and characters on
// ProcessPendingAdditions; unit properties by race and rank come from propsByName ("race/rank" in lower
// case).
class RecordingAIControl : public CAIControl
{
public:
    // The units are the test's or in made: the side's roster deletes none of them.
    ~RecordingAIControl() override
    {
        units.clear();
        characters.clear();
        vehicles.clear();
        pendingAdditions.clear();
        pendingRemovals.clear();
    }
    CAICharacter* CreateAIUnit(const KW50::str& name, int32_t unitRole, const KW50::str& rank,
                               const KW50::str& race, const KW50::str& weaponName,
                               const tCharacterStats& stats) override
    {
        return Make("CreateAIUnit", name, unitRole, rank, race, weaponName, stats);
    }
    CAICharacter* CreateCivilian(const KW50::str& name, int32_t unitRole, const KW50::str& rank,
                                 const KW50::str& race, const KW50::str& typeName,
                                 const tCharacterStats& stats) override
    {
        return Make("CreateCivilian", name, unitRole, rank, race, typeName, stats);
    }
    CAICharacter* CreateFriendlyAIUnit(const KW50::str& name, int32_t unitRole, const KW50::str& rank,
                                       const KW50::str& race, const KW50::str& typeName,
                                       const tCharacterStats& stats) override
    {
        return Make("CreateFriendlyAIUnit", name, unitRole, rank, race, typeName, stats);
    }
    const AIUnitProps* GetAIUnitProps(const KW50::str& race, const KW50::str& rank) const override
    {
        std::string key = std::string(race.CStr()) + "/" + rank.CStr();
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto found = propsByName.find(key);
        return found == propsByName.end() ? nullptr : &found->second;
    }
    void ProcessPendingAdditions() override
    {
        calls.push_back("ProcessPendingAdditions");
        for (TestAICharacter* unit : pending)
        {
            units.push_back(unit);
            characters.push_back(unit);
        }
        pending.clear();
    }
    void RemovePendingUnit(CAICharacter* unit) override
    {
        auto found = std::find(pending.begin(), pending.end(), unit);
        if (found == pending.end())
            return;
        calls.push_back("RemovePendingUnit(" + std::string(unit->name.CStr()) + ")");
        pending.erase(found);
        made.erase(std::find_if(made.begin(), made.end(), [&](const auto& owned) { return owned.get() == unit; }));
    }
    void ResetUnitsMorale() override { calls.push_back("ResetUnitsMorale"); }
    void LoadPsionicPowers() override { ++psionicLoads; }

    CCombatWindow* window = nullptr;
    std::map<std::string, AIUnitProps> propsByName;
    std::vector<std::unique_ptr<TestAICharacter>> made;
    std::vector<TestAICharacter*> pending;
    std::vector<std::string> calls;
    int32_t psionicLoads = 0;

    tAIMovementProperties GetMovementProperties(const ICombatObject&) const override
    {
        ++asked;
        tAIMovementProperties properties;
        properties.hovering = hovering;
        return properties;
    }
    int32_t GetAIRole(const ICombatObject&) const override { return role; }
    const AIRaceProps* GetAIRaceProps(const KW50::str& race) const override
    {
        raceAsked.push_back(race.CStr());
        auto found = raceProps.find(race.CStr());
        return found == raceProps.end() ? nullptr : &found->second;
    }

    void RecordUnitFall(ICombatObject* unit) override { falls.push_back(unit); }
    const AIUnitProps* GetAIUnitProps(const ICombatObject& unit) const override
    {
        auto found = unitProps.find(&unit);
        return found == unitProps.end() ? nullptr : &found->second;
    }
    const AIDreadPower& GetDreadPower() const override { return dread; }
    // Recorded as the unit and the seconds.
    void HighlightSpotted(ICombatObject& unit, const KW50::TColor&, float seconds) override
    {
        highlights.emplace_back(&unit, seconds);
    }

    // Its record in a saved battle is the one int32 savedBlock; loading reads it back into savedBlock.
    // Loading and re-linking are recorded in order in loadCalls as "Load" and "AfterLoad".
    void Save(SaveFile& file) const override { file.WriteInt32(savedBlock); }
    bool Load(SaveFile& file) override
    {
        loadCalls.push_back("Load");
        return file.ReadInt32(savedBlock);
    }
    void AfterLoad() override { loadCalls.push_back("AfterLoad"); }
    int32_t savedBlock = 0;
    std::vector<std::string> loadCalls;

    uint8_t hovering = 0;
    int32_t role = 0;
    std::vector<ICombatObject*> falls;
    mutable int32_t asked = 0;
    std::map<std::string, AIRaceProps> raceProps;
    mutable std::vector<std::string> raceAsked;
    std::map<const ICombatObject*, AIUnitProps> unitProps;
    AIDreadPower dread;
    std::vector<std::pair<ICombatObject*, float>> highlights;

private:
    TestAICharacter* Make(const char* how, const KW50::str& name, int32_t unitRole, const KW50::str& rank,
                          const KW50::str& race, const KW50::str& weaponName, const tCharacterStats& stats)
    {
        made.push_back(std::make_unique<TestAICharacter>(stats, window, name));
        TestAICharacter* unit = made.back().get();
        unit->madeBy = how;
        unit->role = unitRole;
        unit->rankName = rank.CStr();
        unit->raceName = race.CStr();
        unit->weaponName = weaponName.CStr();
        unit->human = std::string(how) != "CreateAIUnit";
        pending.push_back(unit);
        return unit;
    }
};

// The AI's knowledge of the tests: the units whose perception was updated and the abilities used, as
// "unit:ability" with the unit's name.
class RecordingKnowledge : public AIKnowledgeSystem
{
public:
    void UpdatePerception(ICombatObject& unit) override { updated.push_back(&unit); }
    void RecordAbilityUse(ICombatObject& unit, int32_t ability) override
    {
        abilities.push_back(std::string(unit.name.CStr()) + ":" + std::to_string(ability));
    }
    std::vector<ICombatObject*> updated;
    std::vector<std::string> abilities;
};

// The AI blackboard of the tests: tile changes are recorded as "fromLevel,x,y->toLevel,x,y".
class RecordingBlackboard : public AIBlackboard
{
public:
    RecordingBlackboard() : AIBlackboard(std::make_unique<RecordingKnowledge>()) {}
    RecordingBlackboard(int32_t mapWidth, int32_t mapHeight)
        : AIBlackboard(mapWidth, mapHeight, std::make_unique<RecordingKnowledge>())
    {
    }
    void onMove(CCombatWindow*, ICombatObject*, int32_t fromLevel, int32_t fromX, int32_t fromY, int32_t toLevel,
                int32_t toX, int32_t toY) override
    {
        moves.push_back(std::to_string(fromLevel) + "," + std::to_string(fromX) + "," + std::to_string(fromY) +
                        "->" + std::to_string(toLevel) + "," + std::to_string(toX) + "," + std::to_string(toY));
    }
    // Counted in addedLevels as well as in the blackboard's levels.
    void AddLevel() override
    {
        ++addedLevels;
        AIBlackboard::AddLevel();
    }
    RecordingKnowledge& Knowledge() { return static_cast<RecordingKnowledge&>(*knowledge); }
    std::vector<std::string> moves;
    int32_t addedLevels = 0;
};

// The player's side of the tests: the selection and aim mode are the real side's; the mouse and preview
// operations are recorded as "Name()" (leaving aim mode shows as "ClearHoverTarget()"), and run as the real
// side's when realPreview is set.
class RecordingPlayerControl : public CPlayerControl
{
public:
    // The bodies of the armour "vest" are "vest-killed" and "vest-stunned"; other armours leave none.
    RecordingPlayerControl() { soldierProps = {{"vest", "vest-killed", "vest-stunned"}}; }
    // The side of a battle of the window, made as the window makes it.
    explicit RecordingPlayerControl(CCombatWindow* window) : CPlayerControl(window) {}
    // The tests' units are their own unless ownsUnits is set.
    ~RecordingPlayerControl() override
    {
        if (!ownsUnits)
            units.clear();
    }
    void RefreshAttackPreviewAtMouse() override
    {
        calls.push_back("RefreshAttackPreviewAtMouse()");
        if (realPreview)
            CPlayerControl::RefreshAttackPreviewAtMouse();
    }
    void RefreshAimAtMouse() override
    {
        calls.push_back("RefreshAimAtMouse()");
        if (realPreview)
            CPlayerControl::RefreshAimAtMouse();
    }
    void ClearHoverTarget() override
    {
        calls.push_back("ClearHoverTarget()");
        if (realPreview)
            CPlayerControl::ClearHoverTarget();
    }
    bool realPreview = false;

    void CheckRevealMap() override { calls.push_back("CheckRevealMap()"); }
    // The alerts: a unit alerts once added; adding is recorded as "AddAlienAlert(index)". With realAlerts
    // the side's own alert lists and buttons are used.
    bool IsAlienAlerting(const ICombatObject* unit) const override
    {
        if (realAlerts)
            return CPlayerControl::IsAlienAlerting(unit);
        return std::find(alerts.begin(), alerts.end(), unit) != alerts.end();
    }
    void AddAlienAlert(ICombatObject* unit) override
    {
        if (realAlerts)
            return CPlayerControl::AddAlienAlert(unit);
        alerts.push_back(unit);
        calls.push_back("AddAlienAlert(" + std::to_string(IndexOf(unit)) + ")");
    }
    void ShowAlienAlerts() override
    {
        calls.push_back("ShowAlienAlerts()");
        if (realAlerts)
            CPlayerControl::ShowAlienAlerts();
    }
    std::vector<const ICombatObject*> alerts;
    bool realAlerts = false;
    // The label of the walk preview as "ShowPathCost(text, r g b a)", then shown as the real side shows it.
    void ShowPathCost(const KW50::str& text, const KW50::TColor& colour,
                      const std::shared_ptr<CTileSprite>& anchor, const KW50::TPoint& offset) override
    {
        std::ostringstream out;
        out << "ShowPathCost(" << text.CStr() << ", " << colour.r << " " << colour.g << " " << colour.b << " "
            << colour.a << ")";
        calls.push_back(out.str());
        CPlayerControl::ShowPathCost(text, colour, anchor, offset);
    }

    std::vector<std::string> calls;
    bool ownsUnits = false;

private:
    int32_t IndexOf(const ICombatObject* unit) const
    {
        for (size_t i = 0; i < units.size(); ++i)
        {
            if (units[i] == unit)
                return static_cast<int32_t>(i);
        }
        return -1;
    }
};

} // namespace Skarvelans
