/*
 * Turns two presses close enough in time into a request to equip the label's soldier. Each press
 * starts the clock, and the next one reads it against the configured double-click rate. When the
 * soldier is fit, he is stored in SoldierToEquip before the owner is told, so the owner's handler
 * can find him there.
 */
#include "game/widgets/DoubleClickLabel.h"

#include "engine/foundation/TClock.h"
#include "game/basescreens/ManagementBar.h"
#include "game/campaign/GameConfig.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/groundcombat/units/ICombatObject.h"
#include "game/model/Soldier.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// A soldier with less than this share of his hit points is not sent to equip.
constexpr double kFitShare = 0.5;

bool IsFitToEquip(const Soldier& soldier)
{
    // A resilience of 0 or less counts as unfit, which also keeps the division valid. With 60, 30
    // hit points are enough and 29 are not.
    const int32_t resilience = soldier.GetResilience();
    return resilience > 0 &&
           static_cast<double>(soldier.recoveringHitPoints) / static_cast<double>(resilience) >= kFitShare;
}

} // namespace

DoubleClickLabel::DoubleClickLabel() : clock(TClock::Create()) {}

DoubleClickLabel::~DoubleClickLabel() = default;

TWindow* DoubleClickLabel::Create()
{
    return new DoubleClickLabel;
}

TWindow::TTypeTag DoubleClickLabel::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&DoubleClickLabel::Create);
}

const char* DoubleClickLabel::GetClassName() const
{
    return "DoubleClickLabel";
}

bool DoubleClickLabel::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TText::IsKindOf(tag);
}

bool DoubleClickLabel::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool DoubleClickLabel::OnMouseDown(const TPoint&)
{
    if (m_clockRunning)
    {
        // Without a soldier there is nobody to equip.
        if (clock->GetTime() <= GetGameConfig().doubleClickRate && soldier && IsFitToEquip(*soldier))
        {
            SoldierToEquip = soldier;
            // During ground combat the unit's free action points are copied to the soldier before
            // the owner reacts.
            if (EquipInGroundCombat && soldier->battleUnit)
                soldier->battleActionPoints = soldier->battleUnit->GetFreeAP();
            if (owner)
                owner->OnSoldierEquipSelected();
        }
        clock->Stop();
    }
    // Reached on every press, so the second press of a pair can also be the first of the next.
    clock->Start();
    m_clockRunning = true;
    return false;
}

} // namespace Skarvelans
