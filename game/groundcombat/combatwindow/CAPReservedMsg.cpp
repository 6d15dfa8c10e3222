/*
 * Keeps a short text on screen over a battle that goes on running beneath it. The animation task
 * started in Init calls Update, which passes the platform's clock to Advance; Advance steps the
 * battle through CCombatWindow::UpdateBattle and takes the same seconds off timeLeft. The time
 * running out, a mouse button and a key all end in the static Close, which pops the layer by name.
 */
#include "game/groundcombat/combatwindow/CAPReservedMsg.h"

#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TModalWindow.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowStyle.h"
#include "game/groundcombat/combatwindow/BattleUnderWindow.h"
#include "game/groundcombat/combatwindow/CCombatWindow.h"

#include <algorithm>

namespace Skarvelans
{

namespace
{

constexpr int32_t kAPMsgUpdateMs = 16;
constexpr int32_t kAPMsgUpdateMode = 1;
constexpr float kAPMsgMsPerSecond = 1000.0f;
constexpr int8_t kAPMsgSpaceKey = ' ';
// Mouse-event kinds of the right, middle and extra buttons being pressed.
constexpr int32_t kAPMsgRightPressed = 1;
constexpr int32_t kAPMsgMiddlePressed = 3;
constexpr int32_t kAPMsgFirstExtraButton = 4;
constexpr int32_t kAPMsgLastExtraButton = 5;

} // namespace

CAPReservedMsg::CAPReservedMsg()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->SetTopModalOnly(false);
}

KW50::TWindow* CAPReservedMsg::Create()
{
    return new CAPReservedMsg;
}

KW50::TWindow::TTypeTag CAPReservedMsg::GetCreateFn()
{
    // The address of the factory serves as the class's type tag, so IsKindOf needs only a pointer
    // comparison at each step up the base classes.
    return reinterpret_cast<TTypeTag>(&CAPReservedMsg::Create);
}

const char* CAPReservedMsg::GetClassName() const
{
    return "CAPReservedMsg";
}

bool CAPReservedMsg::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool CAPReservedMsg::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void CAPReservedMsg::Init(KW50::TWindowStyle& style)
{
    TWindow::Init(style);
    if (KW50::TModalWindow* layer = FindModalAncestor())
        layer->SetFocusChild(this);
    RunAnimTask(kAPMsgUpdateMs, kAPMsgUpdateMode);
}

void CAPReservedMsg::PostChildrenInit(KW50::TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    KW50::TWindow* text = FindChild(KW50::str("name"), kUnlimitedDepth);
    if (text && text->IsKindOf(KW50::TText::GetCreateFn()))
        static_cast<KW50::TText*>(text)->SetText(style.GetString(kTextField, KW50::str(kTextField)));
    // The picture sits just above the HUD, whatever the layout put where.
    if (KW50::TWindow* picture = FindChild(KW50::str("namebg"), kUnlimitedDepth))
        PlaceAboveHud(*picture);
}

bool CAPReservedMsg::Update()
{
    const KW50::TPlatform* platform = KW50::TPlatform::Get();
    // Without a platform the clock reads 0 on each frame: no time passes, and only input closes
    // the message.
    return Advance(platform ? platform->GetMilliseconds() : 0);
}

bool CAPReservedMsg::Advance(uint32_t nowMs)
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->Invalidate();
    // The first frame starts the clock: the time before the message opened is not its own.
    const float seconds = clockStarted ? std::min(kLongestFrameSeconds,
                                                  static_cast<float>(nowMs - lastTickMs) / kAPMsgMsPerSecond)
                                       : 0.0f;
    // The difference above is unsigned, so it stays right when the millisecond counter wraps: from
    // 4294967290 to 10 it gives 16 ms, or 0.016 s.
    lastTickMs = nowMs;
    clockStarted = true;
    // The battle goes on under the message.
    if (CCombatWindow* window = CCombatWindow::GetInstance())
        window->UpdateBattle(seconds);
    // A stall of 5 s counts as 1 s for battle and message alike, so from 3.0 at least three frames
    // after the first go by before the text leaves.
    timeLeft -= seconds;
    if (timeLeft > 0.0f)
        return true;
    // After Close only a constant is returned; no member is read once the layer has been popped.
    Close();
    return false;
}

bool CAPReservedMsg::OnMouseDown(const KW50::TPoint&)
{
    Close();
    return true;
}

bool CAPReservedMsg::OnMouseEvent(const KW50::TPoint& point, int32_t kind)
{
    if (kind == kAPMsgRightPressed || kind == kAPMsgMiddlePressed ||
        (kind >= kAPMsgFirstExtraButton && kind <= kAPMsgLastExtraButton))
    {
        Close();
        return true;
    }
    return TWindow::OnMouseEvent(point, kind);
}

bool CAPReservedMsg::OnKeyDown(int8_t key, int32_t)
{
    if (key == KW50::kKeyEnter || key == kAPMsgSpaceKey)
        Close();
    return false;
}

void CAPReservedMsg::Close()
{
    if (KW50::TWindowManager* manager = KW50::GetWindowManager())
        manager->DoPopModal(KW50::str(kLayerName));
}

} // namespace Skarvelans
