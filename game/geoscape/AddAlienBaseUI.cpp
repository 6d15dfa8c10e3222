#include "game/geoscape/AddAlienBaseUI.h"

namespace Skarvelans
{

AddAlienBaseUI::AddAlienBaseUI(int32_t baseX, int32_t baseY) : TMessage(kType), x(baseX), y(baseY) {}

AddAlienBaseUI::~AddAlienBaseUI() = default;

} // namespace Skarvelans
