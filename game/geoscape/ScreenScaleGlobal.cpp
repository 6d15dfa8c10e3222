/*
 * Reads a screen scale from the Lua globals, for callers that multiply their row heights by it.
 */
#include "game/geoscape/ScreenScaleGlobal.h"

#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"

using namespace KW50;

namespace Skarvelans
{

float ReadScreenScaleGlobal(const char* name)
{
    TWindowManager* manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    const float scale = script ? static_cast<float>(script->GetGlobalNumber(name)) : 0.0f;
    // A NaN fails this comparison too and gives 1.
    return scale > 0.0f ? scale : 1.0f;
}

} // namespace Skarvelans
