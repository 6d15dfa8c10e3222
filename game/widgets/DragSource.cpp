/*
 * Shows the picture of an object and turns mouse input on it into a drag, a give-back or a
 * tooltip. A press works out the object's size in pixels and hands BeginDrag either a fresh clone,
 * for a stores source, or the object itself. The press leaves the stock untouched: TakeFromStores
 * charges it once the drop is accepted, reached through the shell's dragSource. An object must
 * have been set before a press can start a drag.
 */
#include "game/widgets/DragSource.h"

#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTexture.h"
#include "engine/ui/TWindowManager.h"
#include "game/campaign/Game.h"
#include "game/equipment/AirplaneEquipView.h"
#include "game/equipment/SoldierEquipView.h"
#include "game/geoscape/GetModTexture.h"
#include "game/model/Base.h"
#include "game/model/Equipable.h"
#include "game/shell/DragState.h"
#include "game/shell/ForgetDeferredWindow.h"
#include "game/shell/GameShell.h"
#include "game/shell/ShowTooltip.h"
#include "game/widgets/DragDrop.h"
#include "game/widgets/DrawStretchedTexture.h"

#include <cmath>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The press that is the right button's: the give-back shortcut.
constexpr int32_t kRightButtonDown = 1;
// A troop's source sits this many levels, or one more, below the aircraft equipment screen.
constexpr int32_t kTroopScreenLevels = 3;
// The prefix of a tooltip for an item name that the string table lacks.
constexpr char kUntranslatedPrefix[] = "TBL: ";
constexpr int32_t kTooltipTextLayout = 0;
constexpr float kTooltipTextScale = 1.0f;

TWindow* AncestorAt(TWindow* window, int32_t levels)
{
    for (int32_t level = 0; window && level < levels; ++level)
        window = window->GetParent();
    return window;
}

// The aircraft equipment screen three or four levels above the source; null when there is none.
AirplaneEquipView* FindTroopScreen(TWindow* source)
{
    if (AirplaneEquipView* screen = CastToAirplaneEquipView(AncestorAt(source, kTroopScreenLevels)))
        return screen;
    return CastToAirplaneEquipView(AncestorAt(source, kTroopScreenLevels + 1));
}

// An empty label, a label the table lacks, and a missing platform or table all give the fallback.
str TranslatedOr(const str& label, const str& fallback)
{
    TPlatform* platform = TPlatform::Get();
    TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    if (table && label.IsNotEmpty() && table->HasString(label))
        return table->GetString(label);
    return fallback;
}

} // namespace

DragSource::DragSource() = default;

// The shell holds a plain pointer to the drag's source, which EndDrag and TakeDraggedFromStores
// follow, so it must not outlive this window. The test leaves a drag from another source alone.
DragSource::~DragSource()
{
    ForgetDeferredWindow(this);
    GameShell& shell = GetGameShell();
    if (shell.dragSource == this)
        shell.dragSource = nullptr;
}

TWindow* DragSource::Create()
{
    return new DragSource;
}

TWindow::TTypeTag DragSource::GetCreateFn()
{
    return reinterpret_cast<TTypeTag>(&DragSource::Create);
}

const char* DragSource::GetClassName() const
{
    return "DragSource";
}

bool DragSource::IsKindOf(TTypeTag tag) const
{
    return tag == GetCreateFn() || DoubleClickSource::IsKindOf(tag);
}

bool DragSource::IsA(TTypeTag tag) const
{
    return IsKindOf(tag);
}

void DragSource::SetObject(std::shared_ptr<Draggable> shared)
{
    // The argument is empty after the move, so the plain pointer is read from the member.
    m_objectRef = std::move(shared);
    object = m_objectRef.get();
    if (object)
        ++object->refCount;
}

void DragSource::SetModelObject(Draggable* owned)
{
    // With no reference here, a drag of the object itself leaves draggedCopy empty, and
    // ShareDraggedEquipable then gives null.
    m_objectRef.reset();
    object = owned;
    if (object)
        ++object->refCount;
}

void DragSource::SetImage(const str& name)
{
    texture = GetModTexture(name);
}

void DragSource::SetTexture(const std::shared_ptr<TTexture>& shown)
{
    texture = shown;
}

void DragSource::SetStoresSource(Base* base, const str& ammo)
{
    stockBase = base;
    storesSource = true;
    ammoName = ammo;
}

void DragSource::SetTooltipText(const str& label)
{
    tooltipText = label;
}

bool DragSource::TakeFromStores()
{
    const Equipable* item = CastToEquipableB(object);
    if (!storesSource || !item)
        return false;
    const Game& game = GetGameShell().game;
    const Item* definition = game.FindItem(item->name);
    if (!definition)
        return false;
    // An unlimited item counts as coming with a clip, and nothing is taken from the stock.
    if (game.IsItemUnlimited(item->name))
        return true;
    if (!stockBase)
    {
        LogWrite(str::Format("DragSource[%s]: a stores source without a base", GetName().CStr()));
        return false;
    }
    // The item leaves the stock whether or not a clip is found. With 5 of the item and 3 clips, 4
    // and 2 remain and the answer is true; with no clips, 4 remain and the answer is false.
    stockBase->AddItems(definition, -1);
    if (ammoName.IsEmpty())
        return false;
    const Item* clip = game.FindItem(ammoName);
    if (!clip || stockBase->GetItemCount(clip) < 1)
        return false;
    stockBase->AddItems(clip, -1);
    return true;
}

bool DragSource::OnMouseDown(const TPoint& point)
{
    // The answer is dropped: a press that completes a double click runs OnDoubleClick and still
    // goes on to the drag.
    DoubleClickSource::OnMouseDown(point);
    if (!object)
        return false;

    int32_t width = 0;
    int32_t height = 0;
    if (object->IsArmour())
    {
        width = static_cast<int32_t>(std::floor(InventoryCellScale.armourWidth));
        height = static_cast<int32_t>(std::floor(InventoryCellScale.armourHeight));
    }
    else
    {
        // Rounded down to whole pixels: 2 by 3 cells at a scale of 32.5 give 65 by 97.
        const TPoint cells = object->GetSize();
        width = static_cast<int32_t>(std::floor(static_cast<float>(cells.x) * InventoryCellScale.cellScale));
        height = static_cast<int32_t>(std::floor(static_cast<float>(cells.y) * InventoryCellScale.cellScale));
    }

    // A source about to be destroyed is passed as null, so the drag is not given a pointer to it.
    TWindow* source = destroyOnDrag ? nullptr : this;
    if (storesSource)
    {
        std::shared_ptr<Draggable> copy = object->Clone();
        if (!copy)
        {
            LogWrite(str::Format("DragSource[%s]: the item cannot be copied; no drag", GetName().CStr()));
            return false;
        }
        BeginDrag(source, width, height, std::move(copy));
    }
    else
    {
        BeginDrag(source, width, height, object);
        // The drag holds the model's reference, so the object outlives a source destroyed meanwhile.
        GetGameShell().draggedCopy = m_objectRef;
    }

    // Comes after BeginDrag because the boarding unit is read from the shell's dragged.
    if (object->IsSoldier() || object->IsVehicle())
    {
        if (AirplaneEquipView* screen = FindTroopScreen(this))
            screen->SelectBoardingUnit(GetGameShell().dragged);
    }
    else if (SoldierEquipView* view = FindSoldierEquipView())
    {
        view->SaveKit();
    }

    // Comes last because FindTroopScreen climbs the parents from this window, which must still be
    // attached for that.
    if (destroyOnDrag)
    {
        if (TWindow* parent = GetParent())
            parent->RemoveChild(this);
        if (TWindowManager* manager = GetWindowManager())
            manager->SafeDestroyWindow(this);
    }
    return true;
}

bool DragSource::OnDoubleClick(const TPoint&)
{
    return doubleClickHandler ? doubleClickHandler->OnDoubleClick(this, object) : false;
}

// Answers false on every path, even after acting on the press. A handler takes precedence over the
// give-back, which needs both an object and a soldier equipment screen.
bool DragSource::OnMouseEvent(const TPoint&, int32_t kind)
{
    if (kind != kRightButtonDown || !doubleClickEnabled)
        return false;
    if (doubleClickHandler)
    {
        doubleClickHandler->OnDoubleClick(this, object);
        return false;
    }
    SoldierEquipView* view = object ? FindSoldierEquipView() : nullptr;
    if (!view)
        return false;
    if (const Equipable* item = CastToEquipableB(object))
        view->ReturnToStock(*item);
    if (TWindow* parent = GetParent())
        parent->RemoveChild(this);
    if (TWindowManager* manager = GetWindowManager())
        manager->SafeDestroyWindow(this);
    return false;
}

bool DragSource::OnMouseMove(const TPoint& point)
{
    const Equipable* item = CastToEquipableB(object);
    if (!item)
        return false;
    TPoint screenPoint = point;
    ClientToScreen(screenPoint);
    const str text = ItemTooltipText(tooltipText, item->name);
    ShowTooltip(GetScreenRectCopy(), text, str(), screenPoint, true, kTooltipTextLayout, false,
                kTooltipTextScale, false);
    return false;
}

void DragSource::Draw()
{
    if (texture)
        DrawStretchedTexture(*texture, GetWidth(), GetHeight(), TColor(1.0f, 1.0f, 1.0f, alpha));
}

str ItemTooltipText(const str& label, const str& name)
{
    // The inner call settles the fallback first: with an empty label and a name Rifle that the
    // table lacks, the text is "TBL: Rifle".
    return TranslatedOr(label, TranslatedOr(name, str(kUntranslatedPrefix) + name));
}

DragSource* CastToDragSource(TWindow* window)
{
    return window && window->IsKindOf(DragSource::GetCreateFn()) ? static_cast<DragSource*>(window) : nullptr;
}

} // namespace Skarvelans
