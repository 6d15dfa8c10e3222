#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class Base;

// One building placed in a base. It keeps its own copies of its type's values, so that a later change of
// the table changes no building already placed and a loaded building keeps what was saved with it.
class Building
{
public:
    Building() = default;
    virtual ~Building() = default;
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;

    virtual const char* GetClassName() const { return "Building"; }
    // The tooltip of the base layout: the localised name, days left or the base's use of its spaces,
    // upkeep and refund.
    virtual KW50::str GetTooltip(const Base& base) const;

    // Whole days of construction still to go.
    int32_t GetDaysLeft() const;
    bool IsComplete() const { return GetDaysLeft() <= 0; }
    const std::shared_ptr<KW50::TTexture>& GetImage(bool underConstruction) const;
    // What removing the building returns: the whole cost while nobody has worked on it, else the refund.
    int32_t GetRefundValue() const;

    KW50::str techName;
    // The top-left cell.
    int32_t x = 0;
    int32_t y = 0;
    // The covered cells, after rotation.
    int32_t width = 0;
    int32_t height = 0;
    // 0, 90, 180 or 270.
    int32_t rotation = 0;
    int32_t upkeep = 0;
    int32_t refund = 0;
    // 0 when complete.
    float minutesLeft = 0.0f;
    int32_t damage = 0;
    int32_t accuracy = 0;
    int32_t turretLevel = 0;
    // The first is the building's radar level while it is built; -1 for buildings without a radar.
    int32_t spareValue1 = 0;
    int32_t spareValue2 = 0;
    int32_t spareValue3 = 0;
    bool commandCenter = false;
    int32_t researchSpace = 0;
    int32_t workshopSpace = 0;
    int32_t livingSpace = 0;
    int32_t medicSpace = 0;
    int32_t medicalBoost = 0;
    int32_t alienSpace = 0;
    int32_t garageSpace = 0;
    int32_t defence = 0;
    int32_t hangarSpace = 0;
    int32_t storageSpace = 0;
    int32_t radarStrength = 0;
    bool quantumDecryptor = false;
    float manufactureEfficiency = -1.0f;
    float researchEfficiency = -1.0f;
    int32_t cost = 0;
    std::shared_ptr<KW50::TTexture> image;
    std::shared_ptr<KW50::TTexture> constructionImage;
};

} // namespace Skarvelans
