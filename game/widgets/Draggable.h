#pragma once

#include "engine/foundation/TPoint.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

// Anything the player can pick up with the mouse on the equipment screens: equipment, soldiers and
// vehicles. It tells what it is, how many inventory cells it covers, which picture shows it and how to copy
// it. The model owns every Draggable; a widget never frees one. Main thread only.
class Draggable
{
public:
    // A class's create function, which is also its type tag.
    using TCreateFn = Draggable* (*)();
    using TTypeTag = TCreateFn;

    Draggable() = default;
    Draggable(const Draggable&) = delete;
    Draggable& operator=(const Draggable&) = delete;
    virtual ~Draggable() = default;

    // An empty Draggable; its address is the Draggable type tag.
    static Draggable* Create();

    virtual const char* GetClassName() const;
    // True for the tag of this class or of one of its bases.
    virtual bool IsKindOf(TTypeTag tag) const;
    virtual bool IsA(TTypeTag tag) const;
    virtual bool IsArmour() const;
    virtual bool IsSoldier() const;
    virtual bool IsVehicle() const;
    // The footprint: width and height in inventory cells, or of the picture for soldiers and vehicles.
    virtual KW50::TPoint GetSize() const;
    virtual std::shared_ptr<KW50::TTexture> GetTexture() const;
    // A new copy of the same class, or null for things that cannot be copied (and when memory runs out).
    // The caller owns the copy: hold it in a shared reference at once, so that a copy held in two places
    // (a two-handed weapon in both hands) is freed exactly once.
    virtual std::unique_ptr<Draggable> Clone() const;

    // Counts the places that stored a pointer to this object for later (a drag, a drag source). Only ever
    // incremented: it does not decide the object's lifetime.
    std::atomic<int32_t> refCount{0};
};

} // namespace Skarvelans
