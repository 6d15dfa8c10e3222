#include "game/shell/GetSelectedGameSpeed.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr int32_t kSpeedCount = 4;
} // namespace

int32_t GetSelectedGameSpeed()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    if (!root)
        return 0;
    int32_t selected = 0;
    for (int32_t index = 1; index <= kSpeedCount; ++index)
    {
        TWindow* window = root->FindChild(str::Format("speed%d", index), TWindow::kUnlimitedDepth);
        if (window && window->IsKindOf(TButton::GetCreateFn()) && static_cast<TButton*>(window)->IsToggled())
            selected = index;
    }
    return selected;
}

} // namespace Skarvelans
