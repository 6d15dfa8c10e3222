#pragma once

#include "game/model/Equipable.h"

class TiXmlElement;

namespace Skarvelans
{

// A kind of ammunition: one "Ammo" element of the ammunition table.
class Ammo : public Equipable
{
public:
    Ammo() = default;
    // Reads the "name" attribute and the child elements of the table's element; a missing child gives
    // an empty picture name, a 1 by 1 slot or a weight of 1.
    explicit Ammo(const TiXmlElement& element);

    float GetAmount() const override;
    void SetAmount(float value) override;
    std::unique_ptr<Draggable> Clone() const override;

    // How much of a full clip is left; a definition is full.
    float amount = 1.0f;

private:
    // The copy Clone makes.
    Ammo(const Ammo& source);
};

} // namespace Skarvelans
