/*
 * Fills the message with an alien craft's id, stored unchecked.
 */
#include "game/geoscape/AddUFOUI.h"

namespace Skarvelans
{

AddUFOUI::AddUFOUI(int32_t id) : TMessage(kType), airplaneId(id) {}

AddUFOUI::~AddUFOUI() = default;

} // namespace Skarvelans
