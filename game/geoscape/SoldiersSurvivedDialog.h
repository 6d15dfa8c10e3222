#pragma once

#include "game/widgets/GSDialog.h"

namespace Skarvelans
{

// The report on a downed dropship's crew: where it came down (at sea, over an enemy or a friendly region)
// and, one row each, the survivors with their health in percent. It reads what the crash handling
// remembered (survivedCrash) when it is set up and keeps nothing.
class SoldiersSurvivedDialog : public GSDialog
{
public:
    SoldiersSurvivedDialog();
    ~SoldiersSurvivedDialog() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Fills "description" and the rows of "background", stacks them with "removeme" last, fits the dialog
    // to them and then builds the frame. Without "background" only the frame is built.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
};

// A survivor's health as the dialog shows it: the whole percent of his hit points to his resilience; 0
// when the resilience is 0 or below.
int32_t SurvivorHealthPercent(int32_t hitPoints, int32_t resilience);

} // namespace Skarvelans
