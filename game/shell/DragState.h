#pragma once

#include <cstdint>
#include <memory>

namespace KW50
{
class TWindow;
}

namespace Skarvelans
{

class Base;
class Draggable;
class Game;

// Dragging an item with the mouse on the equipment screens. The shell keeps the one drag state: the
// object, the size of its icon under the cursor, the window the drag started from and that window's
// parent. A slot that accepts the drop ends the drag itself; the release after every left button-up ends
// it otherwise (FinishDragOnMouseUp). Main thread only.

// Starts dragging an object the model owns; source (null when it is gone already) is the window it came
// from. Outside a battle the hardware cursor hides while the icon is drawn in its place.
void BeginDrag(KW50::TWindow* source, int32_t iconWidth, int32_t iconHeight, Draggable* object);
// Starts dragging a copy taken from a stores source: the shell holds the copy until the drag ends (a slot
// that takes it shares the reference), and a release over nothing puts nothing back into the stores.
void BeginDrag(KW50::TWindow* source, int32_t iconWidth, int32_t iconHeight, std::shared_ptr<Draggable> copy);
// Ends the drag on a button release: the cursor shows again outside a battle; an object nobody accepted
// goes back to the stores of the base whose soldier equipment is on screen (unless it came from the
// stores); the drag state empties and the tooltip is asked to hide.
void FinishDragOnMouseUp();
// Ends a drag in progress as a release that nobody accepted does; nothing when no drag runs.
void CancelDrag();
// Draws the dragged object's picture at the mouse, at the icon size, over everything else.
void DrawDraggedIcon();
// Puts one of a dragged equipment item back into the base's stores, and one clip of its ammunition when it
// is a loaded weapon; nothing for what is no equipment, has no item definition or is unlimited.
void ReturnItemToStores(const Game& game, Base& base, const Draggable& object);

} // namespace Skarvelans
