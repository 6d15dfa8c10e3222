#pragma once

#include "game/widgets/GSDialog.h"

#include <cstdint>

namespace Skarvelans
{

// The monthly funding report: each region's funding and change (or that it is lost), how grave the
// number of lost regions is against the difficulty's limit, and the funding against the bases' upkeep.
class FundingScreen : public GSDialog
{
public:
    // How grave the lost regions are.
    enum Situation
    {
        kStable,
        kDangerous,
        kCritical,
    };

    FundingScreen();
    ~FundingScreen() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void PostChildrenInit(KW50::TWindowStyle& style) override;

    // A limit of 0 or below is already past: critical, without dividing by it.
    static Situation RateSituation(int32_t lostRegions, int32_t limit);
    // The number in the names of the region's windows ("reg" + number + "N", "MC", "TF"); 0 outside the
    // regions.
    static int32_t ScreenNumber(int32_t region);
};

} // namespace Skarvelans
