/*
 * Turns a press of a step button into a number of steps.
 */
#include "game/basescreens/StepCount.h"

#include "game/shell/ShellFlags.h"
#include "game/widgets/RCButton.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr int32_t kRightPressSteps = 10;
constexpr int32_t kControlSteps = 1000;

} // namespace

int32_t GetStepCount(const TButton* button)
{
    const auto* rc =
        button && button->IsKindOf(RCButton::GetCreateFn()) ? static_cast<const RCButton*>(button) : nullptr;
    // Tested before Ctrl, so a right press with Ctrl held still gives 10, not 1000.
    if (rc && rc->rightPressed)
        return kRightPressSteps;
    return g_controlHeld ? kControlSteps : 1;
}

} // namespace Skarvelans
