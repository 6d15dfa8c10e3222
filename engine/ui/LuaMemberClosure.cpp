/*
 * Names a bound Lua global for the log and answers calls whose object is gone, logging only the
 * first of them.
 */
#include "engine/ui/LuaMemberClosure.h"

#include "engine/foundation/Log.h"

namespace KW50
{

LuaMemberClosure::LuaMemberClosure(const char* name) : m_name(name) {}

LuaMemberClosure::~LuaMemberClosure() = default;

int LuaMemberClosure::SkipCall()
{
    if (!m_reported)
    {
        // Stays set for the closure's life, so a script that calls the dead global every frame
        // writes a single line.
        m_reported = true;
        LogWrite(str::Format("Lua function %s was called after its object was gone; the call does nothing.",
                             m_name.CStr()));
    }
    return 0;
}

} // namespace KW50
