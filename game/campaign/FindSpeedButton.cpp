/*
 * Looks the button up by its window name on each call, keeping no pointer between calls.
 */
#include "game/campaign/FindSpeedButton.h"

#include "engine/ui/TButton.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"

using namespace KW50;

namespace Skarvelans
{

TButton* FindSpeedButton(int32_t index)
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    if (!root)
        return nullptr;
    TWindow* window = root->FindChild(str::Format("speed%d", index), TWindow::kUnlimitedDepth);
    // The static_cast below checks nothing, so a window of another class must be turned away
    // first.
    if (!window || !window->IsKindOf(TButton::GetCreateFn()))
        return nullptr;
    return static_cast<TButton*>(window);
}

} // namespace Skarvelans
