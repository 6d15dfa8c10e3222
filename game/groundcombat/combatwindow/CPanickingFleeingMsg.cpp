#include "game/groundcombat/combatwindow/CPanickingFleeingMsg.h"

#include "game/widgets/ScalingText.h"

namespace Skarvelans
{

KW50::TWindow* CPanickingFleeingMsg::Create()
{
    return new CPanickingFleeingMsg;
}

KW50::TWindow::TTypeTag CPanickingFleeingMsg::GetCreateFn()
{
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

bool CPanickingFleeingMsg::SetMessageText(const KW50::str& text)
{
    KW50::TWindow* child = FindChild(KW50::str(kTextName), KW50::TWindow::kUnlimitedDepth);
    if (!child || !child->IsKindOf(ScalingText::GetCreateFn()))
        return false;
    static_cast<ScalingText*>(child)->SetText(text);
    return true;
}

} // namespace Skarvelans
