/*
 * Fills its window by running a script on it after the base class has finished its own step, then
 * reports every mouse move and press it gets as handled.
 */
#include "game/widgets/GCSequipViewHost.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TWindowManager.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kBattleEquipmentScript[] = "scripts/sequipview_gc.lua";
} // namespace

GCSequipViewHost::GCSequipViewHost() = default;

GCSequipViewHost::~GCSequipViewHost() = default;

TWindow* GCSequipViewHost::Create()
{
    return new GCSequipViewHost;
}

TWindow::TTypeTag GCSequipViewHost::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&GCSequipViewHost::Create);
}

const char* GCSequipViewHost::GetClassName() const
{
    return "GCSequipViewHost";
}

bool GCSequipViewHost::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool GCSequipViewHost::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void GCSequipViewHost::PostChildrenInit(TWindowStyle& style)
{
    TWindow::PostChildrenInit(style);
    TWindowManager* manager = GetWindowManager();
    // A failure is only logged; the host stays and still takes the mouse.
    if (!manager || !manager->RunScriptFile(this, str(kBattleEquipmentScript)))
        LogWrite(str::Format("GCSequipViewHost: %s could not be run", kBattleEquipmentScript));
}

bool GCSequipViewHost::OnMouseMove(const TPoint&)
{
    return true;
}

bool GCSequipViewHost::OnMouseDown(const TPoint& point)
{
    TWindow* target = FindWindowAtPoint(point, kUnlimitedDepth);
    // The flag stops a target that passes the press back to the host from being called again
    // without end.
    if (m_forwarding || !target || target == this)
        return true;
    TPoint inTarget = point;
    // The point goes through screen coordinates: with the host at (100, 50) and the target at
    // (130, 70), (40, 30) becomes (140, 80), then (10, 10).
    ClientToScreen(inTarget);
    target->ScreenToClient(inTarget);
    m_forwarding = true;
    target->OnMouseDown(inTarget);
    m_forwarding = false;
    return true;
}

} // namespace Skarvelans
