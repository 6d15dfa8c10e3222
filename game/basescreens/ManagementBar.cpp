#include "game/basescreens/ManagementBar.h"

#include "engine/foundation/Log.h"
#include "engine/ui/TWindowManager.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kScreenHost[] = "screenHost";
} // namespace

ManagementBar::ManagementBar() = default;

TWindow* ManagementBar::Create()
{
    return new ManagementBar;
}

TWindow::TTypeTag ManagementBar::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&ManagementBar::Create);
}

const char* ManagementBar::GetClassName() const
{
    return "ManagementBar";
}

bool ManagementBar::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || TWindow::IsKindOf(tag);
}

bool ManagementBar::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

bool ManagementBar::FindInScreenHost(const str& screenName) const
{
    const TWindow* host = FindChild(str(kScreenHost), kUnlimitedDepth);
    if (!host)
        return false;
    for (const TWindow* child : host->GetChildren())
    {
        if (child->GetName() == screenName)
            return true;
    }
    return false;
}

ManagementBar* CastToManagementBar(TWindow* window)
{
    if (!window || !window->IsKindOf(ManagementBar::GetCreateFn()))
        return nullptr;
    return static_cast<ManagementBar*>(window);
}

void ManagementBar::OnSoldierEquipSelected()
{
    LogWrite("ManagementBar::OnSoldierEquipSelected: the soldier equipment screen is not built yet");
}

ManagementBar* FindOpenManagementBar()
{
    TWindowManager* manager = GetWindowManager();
    TWindow* root = manager ? manager->GetScreenWindow() : nullptr;
    if (!root)
        return nullptr;
    return CastToManagementBar(root->FindChild(str(ManagementBar::kWindowName), TWindow::kUnlimitedDepth));
}

ManagementBar* FindOpenSoldierEquipment()
{
    ManagementBar* bar = FindOpenManagementBar();
    return bar && bar->FindInScreenHost(str(ManagementBar::kSoldierEquipView)) ? bar : nullptr;
}

} // namespace Skarvelans
