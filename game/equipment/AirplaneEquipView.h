#pragma once

#include "engine/ui/TWindow.h"

namespace Skarvelans
{

class Draggable;

// The aircraft equipment screen: an aircraft's weapons and the troops it carries. So far it is the window
// class and the notice of a troop being dragged, which logs that the screen is not built yet.
class AirplaneEquipView : public KW50::TWindow
{
public:
    AirplaneEquipView();
    ~AirplaneEquipView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;

    // A soldier or vehicle is being dragged: the screen remembers it and shows it in its lists.
    virtual void SelectBoardingUnit(Draggable* unit);
};

// The window when it is an AirplaneEquipView, else null, also for null.
AirplaneEquipView* CastToAirplaneEquipView(KW50::TWindow* window);

} // namespace Skarvelans
