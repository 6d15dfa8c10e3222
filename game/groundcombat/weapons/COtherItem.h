#pragma once

#include "game/groundcombat/weapons/IItem.h"

namespace Skarvelans
{

// Any other equipment as a battle item, including the generic remains of destroyed items and corpses: its
// name (a string-table label for the remains), its inventory pictures, weight and slot size, which the
// creator fills in after construction.
class COtherItem : public IItem
{
public:
    // The bare item that a saved record is read into: no ground sprite until its Load.
    COtherItem();
    // Makes the ground sprite of the image.
    COtherItem(const KW50::str& imagePath, const KW50::str& itemName);

    // The item record, then the ground picture's definition name (empty without one), the name, the two
    // inventory pictures, the weight and the slot size.
    void Save(SaveFile& file) const override;
    // Reads the record, makes the ground sprite of the saved picture and puts the item on the ground.
    bool Load(SaveFile& file) override;

    KW50::str name;
    KW50::str stockTextureName;
    KW50::str dragTextureName;
    float weight = 0.0f;
    int32_t slotSizeX = 0;
    int32_t slotSizeY = 0;
};

} // namespace Skarvelans
