#pragma once

#include "game/airtraffic/AlienBaseFlight.h"

namespace Skarvelans
{

namespace AlienMission
{

// A craft that supplies an existing alien base: when its ground stay there is over the alien ticker grows
// by a fixed amount. The base is held by its index in the alien side's list, checked at every update.
class SupplyRun : public AlienBaseFlight<SupplyRun>
{
public:
    const char* GetKindName() const override;
    void Start() override;
    // 2 when the base index names no base any more.
    int32_t Update(float minutes) override;
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;
    KW50::str GetDebugLine() const override;

    // The base's map point; the lead's own position when the base is gone.
    KW50::TVec2 Target() const;
    void OnGroundStayOver();
    bool HasBase() const;

    int32_t baseIndex = 0;

private:
    friend class MissionKind<SupplyRun>;
    SupplyRun();
    explicit SupplyRun(ForLoad tag) : AlienBaseFlight(tag) {}
};

// The base a new supply run flies to: a random base not yet in the supplied list, which it joins; when
// every base is in the list, a random base as it is. 0 without bases.
int32_t PickBaseToSupply();

} // namespace AlienMission

} // namespace Skarvelans
