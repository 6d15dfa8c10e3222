#pragma once

#include "game/groundcombat/weapons/IItem.h"

namespace Skarvelans
{

// An ammunition clip as a battle item: which ammunition it holds and the factor its creator copies from the
// ammunition definition (kept for the stores, not read in battle).
class CClipItem : public IItem
{
public:
    // The one ground picture of every clip and rocket.
    static constexpr const char* kGroundImage = "grounditemimages/assaultrifle_ammo.png";

    // Makes the ground sprite of the image.
    explicit CClipItem(const KW50::str& imagePath);

    // The item record, then the ammunition name and the factor.
    void Save(SaveFile& file) const override;
    // Reads the item part, the ground place, the name and the factor, then puts the clip on the ground.
    bool Load(SaveFile& file) override;

    float ammoFactor = 1.0f;
    KW50::str ammoName;
};

} // namespace Skarvelans
