#include "game/shell/ShowConfirmBox.h"

#include "game/campaign/FormatLocalizedText.h"
#include "game/shell/DialogScripts.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kConfirmBoxScript[] = "scripts/confirmbox.lua";
// A label starting with this mark is shown as it is: the message is finished text.
constexpr char kFinishedTextMark[] = "#";
} // namespace

void ShowConfirmBox(const str& label, ConfirmDialogListener* listener, int32_t cookie, const str& argument,
                    const str& okText, const str& cancelText)
{
    GameShell& shell = GetGameShell();
    shell.confirmListener = listener;
    shell.confirmId = label;
    shell.confirmCookie = cookie;
    const str message = FormatLocalizedText(label, argument);
    DisplayDialogScript(str(kConfirmBoxScript), {{"messageText", str(kFinishedTextMark) + message},
                                                 {"okText", okText},
                                                 {"cancelText", cancelText}});
}

} // namespace Skarvelans
