/*
 * Appends messages to three GameShell queues: plain boxes, messages that lead to a base, and
 * lists. Only QueueMessageBox translates its label and fills in the arguments, at the moment of
 * the call; the other functions store their strings as given.
 */
#include "game/shell/QueueMessageBox.h"

#include "game/campaign/FormatLocalizedText.h"
#include "game/shell/GameShell.h"

using namespace KW50;

namespace Skarvelans
{

void QueueMessageBox(bool resumeAtSpeed1, const str& label, const str& a1, const str& a2, const str& a3,
                     const str& a4, const str& a5)
{
    GetGameShell().messageBoxQueue.push_back(
        GameShell::MessageBoxEntry{FormatLocalizedText(label, a1, a2, a3, a4, a5), resumeAtSpeed1});
}

void QueueMessageBoxText(const str& text)
{
    // The fixed true is the resumeAtSpeed1 flag, which callers of this function cannot choose.
    GetGameShell().messageBoxQueue.push_back(GameShell::MessageBoxEntry{text, true});
}

void QueueGoToBaseMessage(const str& message, const str& baseName, const str& tabName, const str& buttonText)
{
    GetGameShell().goToBaseMessages.push_back(
        GameShell::GoToBaseMessage{true, message, baseName, tabName, buttonText});
}

void QueueMessageList(bool resumeAtSpeed1, const str& title, const str& message, const str& list,
                      const str& baseName)
{
    GetGameShell().messageBoxLists.push_back(
        GameShell::MessageList{resumeAtSpeed1, title, message, list, baseName});
}

} // namespace Skarvelans
