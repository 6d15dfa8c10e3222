#pragma once

#include "game/airtraffic/AlienBaseFlight.h"

namespace Skarvelans
{

namespace AlienMission
{

// A craft that builds a new alien base on land in a region on the player's side, away from cities and
// preferably where no alien base is yet: when its ground stay is over the base exists at its position.
class Construction : public AlienBaseFlight<Construction>
{
public:
    const char* GetKindName() const override;
    void Start() override;
    int32_t Update(float minutes) override;
    // The spacing the director keeps after a construction: the higher the alien ticker, the shorter.
    float GetDuration() const override;
    void Save(SaveFile& file) const override;
    bool Load(SaveFile& file) override;
    KW50::str GetUFOMissionName() const override;
    // The site is marked in the overlay until the craft is down.
    void DrawDebugInfo(EarthView* view, int32_t line) override;
    KW50::str GetDebugLine() const override;

    const KW50::TVec2& Target() const { return site; }
    void OnGroundStayOver();

    // No site could be found; the mission ends at its first update.
    static constexpr int32_t kNoSite = 5;
    KW50::TVec2 site;

private:
    friend class MissionKind<Construction>;
    Construction();
    explicit Construction(ForLoad tag) : AlienBaseFlight(tag) {}
};

// The site of a new alien base: a map point in a region on the player's side (one without an alien base
// while 100 draws allow), more than the pick distance from every city; (0, 0) without an Earth view. A
// region's point is drawn at most kMaxRegionPointDraws times before another region is drawn. The search
// gives up after kMaxSiteDraws draws of any kind: it then takes the last point in a supported region near a
// city, or finds none (false).
bool FindConstructionSite(KW50::TVec2& site);
inline constexpr int32_t kMaxSiteDraws = 100000;
inline constexpr int32_t kMaxRegionPointDraws = 10000;
inline constexpr int32_t kMaxBaseRegionRedraws = 100;

} // namespace AlienMission

} // namespace Skarvelans
