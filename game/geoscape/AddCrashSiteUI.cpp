/*
 * Builds the message, which holds only the craft's id.
 */
#include "game/geoscape/AddCrashSiteUI.h"

namespace Skarvelans
{

AddCrashSiteUI::AddCrashSiteUI(int32_t id) : TMessage(kType), airplaneId(id) {}

AddCrashSiteUI::~AddCrashSiteUI() = default;

} // namespace Skarvelans
