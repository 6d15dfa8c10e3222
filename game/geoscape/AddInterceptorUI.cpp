/*
 * Fills the message with an aircraft id, stored as given.
 */
#include "game/geoscape/AddInterceptorUI.h"

namespace Skarvelans
{

AddInterceptorUI::AddInterceptorUI(int32_t id) : TMessage(kType), airplaneId(id) {}

AddInterceptorUI::~AddInterceptorUI() = default;

} // namespace Skarvelans
