#pragma once

namespace KW50
{

// A sink that sees the engine's start-up and shutdown steps by name, in order. Nothing is traced
// unless a sink is installed; tests install one to check the order of the steps.
using TEngineTraceSink = void (*)(const char* step);

void SetEngineTraceSink(TEngineTraceSink sink);
void TraceEngineStep(const char* step);

} // namespace KW50
