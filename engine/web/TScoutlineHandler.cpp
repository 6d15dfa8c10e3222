#include "engine/web/TScoutlineHandler.h"

namespace KW50
{

bool TScoutlineHandler::OnSetState(const char*, const char*)
{
    return false;
}

} // namespace KW50
