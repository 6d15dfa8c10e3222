#include "game/equipment/SoldierEquipView.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TWindowManager.h"
#include "game/basescreens/ManagementBar.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The screen's rules are not written yet: every operation says so and changes nothing.
void LogScreenNotBuilt(const char* operation)
{
    LogWrite(str::Format("SoldierEquipView::%s: the soldier equipment screen is not built yet", operation));
}

} // namespace

SoldierEquipView::SoldierEquipView() = default;

SoldierEquipView::~SoldierEquipView() = default;

TWindow* SoldierEquipView::Create()
{
    return new SoldierEquipView;
}

TWindow::TTypeTag SoldierEquipView::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&SoldierEquipView::Create);
}

const char* SoldierEquipView::GetClassName() const
{
    return "SoldierEquipView";
}

bool SoldierEquipView::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool SoldierEquipView::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool SoldierEquipView::PutInBelt(const std::shared_ptr<Equipable>&, const TPoint&)
{
    LogScreenNotBuilt("PutInBelt");
    return false;
}

bool SoldierEquipView::PutInBackpack(const std::shared_ptr<Equipable>&, const TPoint&)
{
    LogScreenNotBuilt("PutInBackpack");
    return false;
}

bool SoldierEquipView::SetGroundItem(const std::shared_ptr<Equipable>&, const TPoint&)
{
    LogScreenNotBuilt("SetGroundItem");
    return false;
}

bool SoldierEquipView::IsCellFree(int32_t, const TPoint&, const TPoint&)
{
    LogScreenNotBuilt("IsCellFree");
    return false;
}

TPoint SoldierEquipView::FindFreeCell(bool, const TPoint&)
{
    LogScreenNotBuilt("FindFreeCell");
    return TPoint(-1, -1);
}

bool SoldierEquipView::HasEnoughAP(int32_t)
{
    LogScreenNotBuilt("HasEnoughAP");
    return false;
}

void SoldierEquipView::SpendAP(int32_t)
{
    LogScreenNotBuilt("SpendAP");
}

void SoldierEquipView::SaveKit()
{
    LogScreenNotBuilt("SaveKit");
}

void SoldierEquipView::RestoreKit()
{
    LogScreenNotBuilt("RestoreKit");
}

bool SoldierEquipView::SetHandItem(bool, const std::shared_ptr<Equipable>&)
{
    LogScreenNotBuilt("SetHandItem");
    return false;
}

std::shared_ptr<Equipable> SoldierEquipView::GetHandItem(bool)
{
    LogScreenNotBuilt("GetHandItem");
    return nullptr;
}

void SoldierEquipView::ReturnToStock(const Equipable&)
{
    LogScreenNotBuilt("ReturnToStock");
}

void SoldierEquipView::RefreshGroundItem(const Equipable&)
{
    LogScreenNotBuilt("RefreshGroundItem");
}

int32_t SoldierEquipView::RefreshSoldierList()
{
    LogScreenNotBuilt("RefreshSoldierList");
    return -1;
}

void SoldierEquipView::BuildUI(int32_t)
{
    LogScreenNotBuilt("BuildUI");
}

bool SoldierEquipView::SetArmour(Armour*)
{
    LogScreenNotBuilt("SetArmour");
    return false;
}

SoldierEquipView* CastToSoldierEquipView(TWindow* window)
{
    return window && window->IsKindOf(SoldierEquipView::GetCreateFn())
               ? static_cast<SoldierEquipView*>(window)
               : nullptr;
}

SoldierEquipView* FindSoldierEquipView()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    return root ? CastToSoldierEquipView(
                      root->FindChild(str(ManagementBar::kSoldierEquipView), TWindow::kUnlimitedDepth))
                : nullptr;
}

} // namespace Skarvelans
