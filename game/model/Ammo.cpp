/*
 * Builds ammunition items from XML elements, with defaults for size and weight, and carries the
 * amount, which the element does not supply, over to copies.
 */
#include "game/model/Ammo.h"

#include "game/campaign/DataText.h"
#include "game/model/ElementFields.h"

#include <new>
#include <tinyxml.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr int32_t kDefaultSlotSize = 1;
constexpr float kDefaultAmmoWeight = 1.0f;

} // namespace

Ammo::Ammo(const TiXmlElement& element)
    : Equipable(NameOf(element), kAmmo, FloatOf(element, "weight", kDefaultAmmoWeight),
                TPoint(IntOf(element, "slotsizex", kDefaultSlotSize),
                       IntOf(element, "slotsizey", kDefaultSlotSize)),
                TextOf(element, "stockTextureName"), TextOf(element, "dragTextureName"), str())
{
}

// A handwritten copy constructor copies only what it lists, so a new field must be added here or
// clones lose it.
Ammo::Ammo(const Ammo& source) : Equipable(source), amount(source.GetAmount()) {}

float Ammo::GetAmount() const
{
    return amount;
}

void Ammo::SetAmount(float value)
{
    amount = value;
}

std::unique_ptr<Draggable> Ammo::Clone() const
{
    // Gives an empty pointer when memory runs out, instead of throwing.
    return std::unique_ptr<Draggable>(new (std::nothrow) Ammo(*this));
}

} // namespace Skarvelans
