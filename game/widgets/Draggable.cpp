/*
 * Supplies the answers a subclass starts from: no armour, soldier or vehicle, a footprint of one
 * cell, no copy, and type tests that match only Draggable's own tag.
 */
#include "game/widgets/Draggable.h"

#include "engine/render/TTexture.h"
#include "game/geoscape/GetModTexture.h"

namespace Skarvelans
{

Draggable* Draggable::Create()
{
    return new Draggable;
}

const char* Draggable::GetClassName() const
{
    return "Draggable";
}

bool Draggable::IsKindOf(TTypeTag tag) const
{
    return tag == &Draggable::Create;
}

bool Draggable::IsA(TTypeTag tag) const
{
    return tag == &Draggable::Create;
}

bool Draggable::IsArmour() const
{
    return false;
}

bool Draggable::IsSoldier() const
{
    return false;
}

bool Draggable::IsVehicle() const
{
    return false;
}

KW50::TPoint Draggable::GetSize() const
{
    return KW50::TPoint(1, 1);
}

std::shared_ptr<KW50::TTexture> Draggable::GetTexture() const
{
    return GetModTexture(KW50::str());
}

std::unique_ptr<Draggable> Draggable::Clone() const
{
    // Null makes a press on a stores source log the failure and start no drag.
    return nullptr;
}

} // namespace Skarvelans
