/*
 * Turns a thumbnail's own window name into an index into the corporation's bases and shows that
 * base's name and region as a tooltip while the mouse moves over it. It keeps no state: each move
 * parses the name and looks the base up again.
 */
#include "game/basescreens/BaseButton.h"

#include "engine/foundation/TRect.h"
#include "game/campaign/Game.h"
#include "game/model/Base.h"
#include "game/model/Corporation.h"
#include "game/shell/GameShell.h"
#include "game/shell/ShowTooltip.h"

#include <cstdio>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kBaseButtonName[] = "BaseButton";
constexpr char kNumberFormat[] = "baseTN%d";
constexpr float kTooltipScale = 1.0f;
} // namespace

BaseButton::BaseButton() = default;

BaseButton::~BaseButton() = default;

TWindow* BaseButton::Create()
{
    return new BaseButton;
}

TWindow::TTypeTag BaseButton::GetCreateFn()
{
    // The address of Create serves as the class's tag, so IsKindOf needs only a comparison.
    return reinterpret_cast<TTypeTag>(&BaseButton::Create);
}

const char* BaseButton::GetClassName() const
{
    return kBaseButtonName;
}

bool BaseButton::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TButton::IsKindOf(tag);
}

bool BaseButton::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool BaseButton::OnMouseMove(const TPoint& point)
{
    int number = 0;
    if (std::sscanf(GetName().CStr(), kNumberFormat, &number) != 1)
        return false;
    const std::vector<Base*>& bases = GetGameShell().game.corporation.bases;
    // Names count from 1 and the vector from 0: "baseTN3" reads bases[2]. A number past the end or
    // an empty slot shows nothing.
    if (number < 1 || number > static_cast<int32_t>(bases.size()) || !bases[number - 1])
        return false;
    const Base& base = *bases[number - 1];
    const TRect area = GetScreenRectCopy();
    TPoint screenPoint = point;
    ClientToScreen(screenPoint);
    ShowTooltip(area, base.name + "\n" + base.regionName, str(), screenPoint, true, 0, false, kTooltipScale,
                false, area.left, area.top, area.right, area.bottom);
    return false;
}

} // namespace Skarvelans
