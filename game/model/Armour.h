#pragma once

#include "game/model/Equipable.h"

class TiXmlElement;

namespace Skarvelans
{

// A suit of armour: one "Armour" element of the armour table. It always takes one slot.
class Armour : public Equipable
{
public:
    Armour() = default;
    // Reads the "name" attribute and the child elements of the table's element; a missing boost is 0,
    // a missing picture name empty and a missing weight 1.
    explicit Armour(const TiXmlElement& element);

    bool IsArmour() const override;
    std::unique_ptr<Draggable> Clone() const override;

    // What the armour adds to the wearer's stats.
    int32_t strengthBoost = 0;
    int32_t resilienceBoost = 0;
    int32_t accuracyBoost = 0;
    int32_t reflexesBoost = 0;
    int32_t braveryBoost = 0;
    int32_t apBoost = 0;
    // The armour hides the face picture, hides the hands picture, is for big guns only.
    bool hideFace = false;
    bool hideHands = false;
    bool bigGunsOnly = false;

private:
    // The copy Clone makes.
    Armour(const Armour& source);
};

} // namespace Skarvelans
