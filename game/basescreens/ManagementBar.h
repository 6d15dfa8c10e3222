#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

namespace Skarvelans
{

class Base;

// The management screen of one base: a top bar over one content area, "screenHost", that holds the base
// screen of the open tab. Other code finds it under the root by the window name "managementBar" and asks
// which screen it shows and for which base.
class ManagementBar : public KW50::TWindow
{
public:
    // The window name the screen's dialog gives it.
    static constexpr char kWindowName[] = "managementBar";
    // The window name of the soldier equipment screen in the content area.
    static constexpr char kSoldierEquipView[] = "sequipview";

    ManagementBar();

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // True when the content area (found anywhere below) holds a screen of that name as a direct child;
    // false without a content area.
    bool FindInScreenHost(const KW50::str& screenName) const;

    // Opens the soldier equipment screen for the soldier to equip; until that screen exists it logs so.
    virtual void OnSoldierEquipSelected();

    // The base the screen shows; null until one is selected.
    Base* base = nullptr;
};

// The window as a management bar when it is one, else null.
ManagementBar* CastToManagementBar(KW50::TWindow* window);
// The open management screen under the window manager's root, or null.
ManagementBar* FindOpenManagementBar();
// The open management screen when it shows the soldier equipment screen, or null.
ManagementBar* FindOpenSoldierEquipment();

} // namespace Skarvelans
