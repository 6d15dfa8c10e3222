/*
 * Fills the message with a copied point and its aircraft's id.
 */
#include "game/geoscape/AddWaypointUI.h"

namespace Skarvelans
{

AddWaypointUI::AddWaypointUI(const KW50::TVec2& at, int32_t id) : TMessage(kType), point(at), airplaneId(id)
{
}

AddWaypointUI::~AddWaypointUI() = default;

} // namespace Skarvelans
