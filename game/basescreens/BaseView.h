#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "engine/ui/TLuaBindingScope.h"
#include "engine/ui/TWindow.h"
#include "game/shell/ConfirmDialogListener.h"
#include "game/widgets/ListControl.h"

#include <cstdint>
#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class Base;
class Building;
class BuildingTech;

// The base tab of the management screen: the selected base as a 6 x 6 grid of its buildings, a list of the
// building types to build with a preview of the chosen one, placement with a preview under the mouse,
// rotation, demolition after a confirmation, and the base's capacities, staff and running costs. It works
// on the base of the management screen that hosts it (the parent of its parent).
class BaseView : public KW50::TWindow, public ListControl::SelectionListener, public ConfirmDialogListener
{
public:
    static constexpr char kWindowName[] = "baseview";
    // The question that asks before a building goes.
    static constexpr char kDemolishQuestion[] = "DeleteBuildingConf";

    // Binds "RotateBuilding" for as long as the view lives.
    BaseView();
    ~BaseView() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Loads the placement preview's picture.
    void Init(KW50::TWindowStyle& style) override;
    // The grid, the building list with its preview, the placed buildings and the aircraft upkeep rows.
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // Refreshes the labels from the base; draws nothing itself.
    void Draw() override;
    // The placement preview over the grid.
    void DrawAfterChildren() override;
    // Places the chosen type at the cell under the point; reported as not handled.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // A right press on a building asks to demolish it; the wheel turns the type to place.
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    // Remembers the point and shows the tooltip of the building under it; reported as not handled.
    bool OnMouseMove(const KW50::TPoint& point) override;

    // The building list's choice: the preview panel shows the type, and the rotation starts at 0.
    void OnSelectionChanged(const KW50::str& name, ListControl* list) override;
    // The demolition answer; the cookie is the building's cell, and a building gone meanwhile is left be.
    void OnConfirm(const KW50::str& id, bool ok, int32_t cookie) override;

    // Lua "RotateBuilding": a quarter turn on, whatever the type.
    void RotateBuilding();
    int32_t GetRotation() const { return m_rotation; }

    // The cell under a point of the view; (-1, -1) without the grid. Not bounded above.
    KW50::TPoint CellAt(const KW50::TPoint& point) const;
    // The origin cell of the building picture under a point of the view; (-1, -1) over none.
    KW50::TPoint BuildingCellAt(const KW50::TPoint& point) const;
    // A footprint of the size turned by the rotation fits the grid, covers no building and shares a side
    // with a finished one.
    bool CanPlace(const KW50::TPoint& cell, int32_t width, int32_t height, int32_t rotation) const;
    // Lays the building's picture over its cells, with the hangar picture (when named) and the days left.
    void ShowBuilding(const Building& building, const KW50::str& hangarPicture);

    // The hosting management screen's base; null outside one.
    Base* GetBase() const;

private:
    void BuildGrid();
    void FillBuildingList();
    void ShowPlacedBuildings();
    void AddMaintenanceRows();
    void RefreshPreview();
    void RefreshLabels();
    void HideUnbuiltVehicleRows();
    // The type chosen in the list; null when none.
    BuildingTech* GetSelectedType() const;
    void PlaceAt(const KW50::TPoint& cell);
    void AskToDemolish(const KW50::TPoint& point);

    std::shared_ptr<KW50::TTexture> m_previewTexture;
    KW50::TPoint m_lastMousePoint;
    int32_t m_rotation = 0;
    bool m_vehicleRowsDone = false;
    KW50::TLuaBindingScope m_luaBindings;
};

// The window as a base view when it is one, else null.
BaseView* CastToBaseView(KW50::TWindow* window);

} // namespace Skarvelans
