/*
 * Carries one frame's elapsed seconds to the windows under its own message type.
 */
#include "game/shell/UpdateMessage.h"

namespace Skarvelans
{

UpdateMessage::UpdateMessage(float elapsedSeconds) : TMessage(kType), elapsed(elapsedSeconds) {}

UpdateMessage::~UpdateMessage() = default;

} // namespace Skarvelans
