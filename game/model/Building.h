#pragma once

#include "engine/foundation/str.h"
#include "game/model/BuildingValues.h"

#include <cstdint>
#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class Base;
class SaveFile;

// One building placed in a base. It keeps its own copies of its type's values, so that a later change of
// the table changes no building already placed and a loaded building keeps what was saved with it.
class Building : public BuildingValues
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

    // Writes the building; its capacities, flags and efficiencies only where section tags are written.
    void Save(SaveFile& file) const;
    // Reads one building record and makes the building again from the organisation's type of its name;
    // stored capacities replace the type's when the record holds them. True with null for a type the
    // organisation no longer has or a cell outside the base's grid (the record is read whole); false for
    // a damaged record.
    static bool Load(SaveFile& file, Building*& loaded);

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
    int32_t cost = 0;
    std::shared_ptr<KW50::TTexture> image;
    std::shared_ptr<KW50::TTexture> constructionImage;
};

} // namespace Skarvelans
