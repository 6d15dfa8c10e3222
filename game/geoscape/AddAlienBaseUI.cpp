/*
 * Builds the message, which identifies the base by coordinates alone.
 */
#include "game/geoscape/AddAlienBaseUI.h"

namespace Skarvelans
{

AddAlienBaseUI::AddAlienBaseUI(int32_t atX, int32_t atY) : TMessage(kType), x(atX), y(atY) {}

AddAlienBaseUI::~AddAlienBaseUI() = default;

} // namespace Skarvelans
