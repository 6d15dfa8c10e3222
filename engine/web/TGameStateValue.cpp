/*
 * Defines the virtual destructor through which values are deleted by base pointer.
 */
#include "engine/web/TGameStateValue.h"

namespace KW50
{

TGameStateValue::~TGameStateValue() = default;

} // namespace KW50
