/*
 * Gives the dialogs that announce unlocked projects their common steps: turning project names into
 * display names, writing them as a list, fitting the dialog around it, and deciding what may
 * follow when the dialog closes. The sizes are settled from the inside out: list text, then
 * background, then the background's parent.
 */
#include "game/basescreens/ListUnlockedProjects.h"

#include "engine/foundation/TRect.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/FormatLocalizedText.h"
#include "game/campaign/IsNavigationBarVisible.h"
#include "game/model/Base.h"
#include "game/shell/GameShell.h"
#include "game/shell/NotificationFunctions.h"
#include "game/shell/StackWindowsVertically.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr char kBackgroundImage[] = "backgroundimage";
constexpr char kLinePrefix[] = "- ";
constexpr char kLineBreak[] = "<br/>";
// Below the laid-out text, and between the stacked children of the background.
constexpr int32_t kListBottomMargin = 5;
constexpr int32_t kStackGap = 4;

} // namespace

void ListUnlockedProjects(TWindow& dialog, const char* listName, const std::vector<str>& names)
{
    if (TText* list = dynamic_cast<TText*>(dialog.FindChild(str(listName), TWindow::kUnlimitedDepth)))
    {
        str text;
        // Two names A and B become "- A<br/>- B<br/>"; an empty list gives an empty text.
        for (const str& name : names)
            text += str(kLinePrefix) + name + kLineBreak;
        list->SetText(text);
        const TRect laidOut = list->GetTextRect();
        // The height can only be read after SetText. Text laid out from 0 to 60 gives a height of
        // 65; the width is kept.
        list->SetSize(list->GetWidth(), laidOut.bottom - laidOut.top + kListBottomMargin);
    }
    if (TWindow* background = dialog.FindChild(str(kBackgroundImage), TWindow::kUnlimitedDepth))
    {
        // Stacking has to follow the list's resizing, because the positions depend on the
        // children's heights, and the parent is fitted last.
        StackWindowsVertically(background->GetChildren(), *background, kStackGap);
        if (TWindow* parent = background->GetParent())
            parent->FitToChildren();
    }
}

std::vector<str> DisplayNames(const std::vector<str>& names)
{
    std::vector<str> shown;
    for (const str& name : names)
        shown.push_back(FormatLocalizedText(name));
    return shown;
}

void OpenFirstBaseAtTab(GameShell& shell, const char* tab, bool& chainOnClose)
{
    const std::vector<Base*>& bases = shell.game.corporation.bases;
    // Returning here leaves chainOnClose as it was, so the dialog still carries the chain on.
    if (bases.empty() || !IsNavigationBarVisible())
        return;
    const str baseName = bases.front()->name;
    chainOnClose = false;
    ShowBaseAtTab(shell, baseName, str(tab));
}

bool MayChainOnClose()
{
    TWindowManager* manager = GetWindowManager();
    // Only the final teardown leaves no layer at all, not even the screen's.
    return manager && manager->GetTopModal();
}

} // namespace Skarvelans
