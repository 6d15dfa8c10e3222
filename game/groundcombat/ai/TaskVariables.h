#pragma once

#include "game/groundcombat/ai/AIWorldState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace Skarvelans
{
namespace TaskVariables
{

// The kinds of value that a plan's variables are bound to; the numbers are the kind tags.
enum class Component : int32_t
{
    Location = 1,
    Unit = 2,
    WorldState = 4
};

// A value of a task network. Networks copy their values whole, through Clone.
class ComponentContract
{
public:
    explicit ComponentContract(Component componentKind) : kind(componentKind) {}
    virtual ~ComponentContract() = default;

    virtual std::unique_ptr<ComponentContract> Clone() const = 0;

    Component kind;
    // The value's place in its network's values; -1 until it is added.
    int32_t index = -1;

protected:
    ComponentContract(const ComponentContract&) = default;
    ComponentContract& operator=(const ComponentContract&) = default;
};

// A tile to move to, with the value the unit's side gives it.
class LocationComponent : public ComponentContract
{
public:
    LocationComponent() : ComponentContract(Component::Location) {}
    LocationComponent(int32_t tileX, int32_t tileY, int32_t tileLevel, double tileValue)
        : ComponentContract(Component::Location), x(tileX), y(tileY), level(tileLevel), value(tileValue)
    {
    }
    std::unique_ptr<ComponentContract> Clone() const override { return std::make_unique<LocationComponent>(*this); }

    std::optional<int32_t> x;
    std::optional<int32_t> y;
    std::optional<int32_t> level;
    std::optional<double> value;
};

// A unit as the plan saw it: the acting unit or a target.
class UnitComponent : public ComponentContract
{
public:
    explicit UnitComponent(const UnitState& unitState = {}) : ComponentContract(Component::Unit), state(unitState) {}
    std::unique_ptr<ComponentContract> Clone() const override { return std::make_unique<UnitComponent>(*this); }

    UnitState state;
};

// The battle at a point of the plan. Snapshots are never changed once made, so copies share them.
class WorldStateComponent : public ComponentContract
{
public:
    explicit WorldStateComponent(std::shared_ptr<const AIWorldState> snapshot = nullptr)
        : ComponentContract(Component::WorldState), world(std::move(snapshot))
    {
    }
    std::unique_ptr<ComponentContract> Clone() const override
    {
        return std::make_unique<WorldStateComponent>(*this);
    }

    std::shared_ptr<const AIWorldState> world;
};

} // namespace TaskVariables
} // namespace Skarvelans
