/*
 * Builds the message, which carries the craft's id rather than a pointer.
 */
#include "game/geoscape/AddAerialTerrorUI.h"

namespace Skarvelans
{

AddAerialTerrorUI::AddAerialTerrorUI(int32_t id) : TMessage(kType), airplaneId(id) {}

AddAerialTerrorUI::~AddAerialTerrorUI() = default;

} // namespace Skarvelans
