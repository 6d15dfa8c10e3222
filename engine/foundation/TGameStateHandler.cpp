/*
 * Default answers for a handler that overrides only OnSetState: reads pass through unchanged, each
 * question gets false, and Shutdown just marks the handler closed.
 */
#include "engine/foundation/TGameStateHandler.h"

namespace KW50
{

const char* TGameStateHandler::FilterGetState(const char*, const char* value)
{
    return value;
}

bool TGameStateHandler::QueryRestartMode()
{
    return false;
}

bool TGameStateHandler::QueryJumpToMenu()
{
    return false;
}

bool TGameStateHandler::QueryMuteGame()
{
    return false;
}

bool TGameStateHandler::QueryReserved()
{
    return false;
}

void TGameStateHandler::Shutdown()
{
    m_closed = true;
}

} // namespace KW50
