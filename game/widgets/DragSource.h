#pragma once

#include "engine/foundation/TPoint.h"
#include "engine/foundation/str.h"
#include "game/widgets/DoubleClickSource.h"

#include <memory>

namespace KW50
{
class TTexture;
}

namespace Skarvelans
{

class Base;
class Draggable;

// A thing the player can pick up on the equipment screens (an item, a soldier, a vehicle), shown by its
// picture. A press starts a drag of its object (of a copy when the source stands for the base's stores,
// which never run out on screen); a double click gives the item back to the stores or runs the screen's
// handler; hovering an item shows its name.
class DragSource : public DoubleClickSource
{
public:
    // What a screen does on a double click on one of its sources.
    class DoubleClickHandler
    {
    public:
        virtual ~DoubleClickHandler() = default;
        virtual bool OnDoubleClick(DragSource* source, Draggable* object) = 0;
    };

    DragSource();
    ~DragSource() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();

    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    void Draw() override;
    // Starts the drag; not handled without an object.
    bool OnMouseDown(const KW50::TPoint& point) override;
    // The right button's press (kind 1) is the shortcut that gives the item back.
    bool OnMouseEvent(const KW50::TPoint& point, int32_t kind) override;
    bool OnMouseMove(const KW50::TPoint& point) override;
    bool OnDoubleClick(const KW50::TPoint& point) override;

    // Shows the object that the model holds through the reference; the drag keeps it alive while it runs.
    void SetObject(std::shared_ptr<Draggable> shared);
    // The model's reference given to SetObject; empty when the object was set directly.
    const std::shared_ptr<Draggable>& GetObjectRef() const { return m_objectRef; }
    // Shows an object that the model owns outright and keeps for as long as the source shows it (a soldier,
    // a vehicle); null shows nothing.
    void SetModelObject(Draggable* owned);
    void SetImage(const KW50::str& name);
    void SetTexture(const std::shared_ptr<KW50::TTexture>& shown);
    // The source stands for the base's stores; ammoName is the clip that goes with a weapon.
    void SetStoresSource(Base* base, const KW50::str& ammo);
    void SetTooltipText(const KW50::str& label);
    // Takes the dropped item (and its clip) out of the stores; true when the weapon comes with a clip.
    bool TakeFromStores();

    Draggable* object = nullptr;
    // The scale a screen shows the picture at; only screens read it.
    float imageScale = 1.0f;
    float alpha = 1.0f;
    std::shared_ptr<KW50::TTexture> texture;
    // The window leaves its parent and is destroyed as soon as a drag starts from it.
    bool destroyOnDrag = false;
    bool storesSource = false;
    bool doubleClickEnabled = true;
    KW50::str tooltipText;
    DoubleClickHandler* doubleClickHandler = nullptr;
    // The item lies on the battle's ground at originCell; an undone drop puts it back there.
    bool fromGround = false;
    KW50::TPoint originCell;
    Base* stockBase = nullptr;
    KW50::str ammoName;

private:
    std::shared_ptr<Draggable> m_objectRef;
};

// The string-table text of the label, else of the item's name, else "TBL: " and the name.
KW50::str ItemTooltipText(const KW50::str& label, const KW50::str& name);

// The window when it is a DragSource, else null, also for null.
DragSource* CastToDragSource(KW50::TWindow* window);

} // namespace Skarvelans
