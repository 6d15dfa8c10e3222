/*
 * Copies a pointer position into a message that windows can receive.
 */
#include "game/shell/MouseMoveMessage.h"

namespace Skarvelans
{

MouseMoveMessage::MouseMoveMessage(const KW50::TPoint& point) : TMessage(kType), x(point.x), y(point.y) {}

MouseMoveMessage::~MouseMoveMessage() = default;

} // namespace Skarvelans
