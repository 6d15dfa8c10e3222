#include "game/basescreens/FillVaskpediaPanel.h"

#include "engine/ui/TWindow.h"
#include "game/campaign/Game.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

void SetPanelVisible(TWindow& window, bool visible)
{
    window.SetFlags(visible ? window.GetFlags() | TWindow::kFlagVisible
                            : window.GetFlags() & ~TWindow::kFlagVisible);
}

} // namespace

bool FillVaskpediaPanel(TWindow& holder, const Corporation::Knowledge* entry, Game&)
{
    for (TWindow* panel : holder.GetChildren())
        SetPanelVisible(*panel, false);
    (void)entry;
    return false;
}

} // namespace Skarvelans
