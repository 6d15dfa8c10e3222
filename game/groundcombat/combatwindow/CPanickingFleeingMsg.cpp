/*
 * Shows a message while the battle goes on beneath it. Init starts the repeating update and takes
 * the key focus, and each Update steps the battle from lastTickMs to the present clock. Clicks and
 * the two skip keys end in SkipMessage, which changes only the timer and state in CPlayerControl;
 * nothing here closes the window.
 */
#include "game/groundcombat/combatwindow/CPanickingFleeingMsg.h"

#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TWindowManager.h"
#include "game/groundcombat/combatwindow/BattleUnderWindow.h"
#include "game/groundcombat/units/CPlayerControl.h"
#include "game/widgets/ScalingText.h"

namespace Skarvelans
{

namespace
{

constexpr int32_t kPanicMsgUpdateMs = 16;
constexpr int32_t kPanicMsgUpdateMode = 1;
constexpr int8_t kPanicMsgSpaceKey = ' ';

// Runs at both ends of the window's life, so the flag is off after either; without a window
// manager it does nothing.
void ResetPanicMsgMovieInput()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->SetMovieInputFlag(false);
}

} // namespace

CPanickingFleeingMsg::CPanickingFleeingMsg()
{
    ResetPanicMsgMovieInput();
}

CPanickingFleeingMsg::~CPanickingFleeingMsg()
{
    ResetPanicMsgMovieInput();
}

KW50::TWindow* CPanickingFleeingMsg::Create()
{
    return new CPanickingFleeingMsg;
}

KW50::TWindow::TTypeTag CPanickingFleeingMsg::GetCreateFn()
{
    // The address of Create doubles as the type tag that IsKindOf compares before it asks the base
    // class.
    return reinterpret_cast<TTypeTag>(&CPanickingFleeingMsg::Create);
}

const char* CPanickingFleeingMsg::GetClassName() const
{
    return "CPanickingFleeingMsg";
}

bool CPanickingFleeingMsg::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool CPanickingFleeingMsg::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void CPanickingFleeingMsg::Init(KW50::TWindowStyle& style)
{
    TWindow::Init(style);
    RunAnimTask(kPanicMsgUpdateMs, kPanicMsgUpdateMode);
    if (KW50::TModalWindow* layer = FindModalAncestor())
        layer->SetFocusChild(this);
    // Without this the first Update would step from 0, the initial value, instead of from the
    // moment the window opened.
    lastTickMs = BattleWindowClockMs();
}

void CPanickingFleeingMsg::PostChildrenInit(KW50::TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    if (KW50::TWindow* picture = FindChild(KW50::str(kPictureName), kUnlimitedDepth))
        PlaceAboveHud(*picture);
}

bool CPanickingFleeingMsg::Update()
{
    StepBattleUnderWindow(lastTickMs, BattleWindowClockMs());
    return true;
}

bool CPanickingFleeingMsg::OnMouseDown(const KW50::TPoint&)
{
    SkipMessage();
    return true;
}

bool CPanickingFleeingMsg::OnKeyDown(int8_t key, int32_t)
{
    if (key == KW50::kKeyEnter || key == kPanicMsgSpaceKey)
        SkipMessage();
    return false;
}

void CPanickingFleeingMsg::SkipMessage()
{
    CPlayerControl* player = CPlayerControl::GetInstance();
    if (!player)
        return;
    player->messageTimer = 0.0f;
    // Other states stay as they are: a skip during kMessageChoose, for example, changes nothing
    // but the timer.
    if (player->messageState == CPlayerControl::kMessagePanicShown ||
        player->messageState == CPlayerControl::kMessagePanicPause)
        player->messageState = CPlayerControl::kMessageChoose;
}

bool CPanickingFleeingMsg::SetMessageText(const KW50::str& text)
{
    KW50::TWindow* child = FindChild(KW50::str(kTextName), KW50::TWindow::kUnlimitedDepth);
    // The tag check is what makes the static_cast below valid; a child of the right name but
    // another class is refused.
    if (!child || !child->IsKindOf(ScalingText::GetCreateFn()))
        return false;
    static_cast<ScalingText*>(child)->SetText(text);
    return true;
}

} // namespace Skarvelans
