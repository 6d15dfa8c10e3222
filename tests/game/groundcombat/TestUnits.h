#pragma once

#include "game/groundcombat/ai/CAIControl.h"
#include "game/groundcombat/units/CVehicleArmour.h"
#include "game/groundcombat/units/ICharacter.h"
#include "game/groundcombat/weapons/IItem.h"

#include <array>
#include <memory>

namespace Skarvelans
{

// A character of the ground-combat tests: its free action points and hand items are set directly.
class TestCharacter : public ICharacter
{
public:
    TestCharacter(int32_t controller, int32_t x, int32_t y, int32_t onLevel = 0)
    {
        side = controller;
        tile = KW50::TPoint(x, y);
        level = onLevel;
    }
    int32_t GetFreeAP() const override { return freeAP; }
    IItem* GetItemInSlot(int32_t slot) const override
    {
        return slot >= 0 && slot < 2 ? hands[static_cast<size_t>(slot)] : nullptr;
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
    void SetPosition(int32_t onLevel, const KW50::TPoint& toTile) override
    {
        level = onLevel;
        tile = toTile;
    }
    void TakeDamage(int32_t hitPoints, ICombatObject*) override { damageTaken += hitPoints; }

    int32_t freeAP = 1000;
    int32_t damageTaken = 0;
    std::array<IItem*, 2> hands{};
};

// A vehicle of the tests, with its plating.
class TestVehicle : public ICombatObject
{
public:
    TestVehicle(int32_t controller, int32_t x, int32_t y, bool hovers = false)
    {
        side = controller;
        tile = KW50::TPoint(x, y);
        isVehicle = 1;
        plating.hovering = hovers;
    }
    int32_t GetFreeAP() const override { return 1000; }
    const CArmourBase* GetArmour() const override { return &plating; }
    void SetPosition(int32_t onLevel, const KW50::TPoint& toTile) override
    {
        level = onLevel;
        tile = toTile;
    }
    void TakeDamage(int32_t hitPoints, ICombatObject*) override { damageTaken += hitPoints; }

    CVehicleArmour plating{"test"};
    int32_t damageTaken = 0;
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

// The AI side of the tests: every AI unit hovers or none does.
class RecordingAIControl : public CAIControl
{
public:
    tAIMovementProperties GetMovementProperties(const ICombatObject&) const override
    {
        ++asked;
        tAIMovementProperties properties;
        properties.hovering = hovering;
        return properties;
    }
    int32_t GetAIRole(const ICombatObject&) const override { return role; }

    uint8_t hovering = 0;
    int32_t role = 0;
    mutable int32_t asked = 0;
};

} // namespace Skarvelans
