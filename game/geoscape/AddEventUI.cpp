/*
 * Builds the message with its own copy of the text, beside the point and id.
 */
#include "game/geoscape/AddEventUI.h"

namespace Skarvelans
{

AddEventUI::AddEventUI(const KW50::str& label, int32_t atX, int32_t atY, int32_t id)
    : TMessage(kType), text(label), x(atX), y(atY), eventId(id)
{
}

AddEventUI::~AddEventUI() = default;

} // namespace Skarvelans
