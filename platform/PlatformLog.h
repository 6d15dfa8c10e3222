#pragma once

namespace KW50
{

// Where the platform layer's own diagnostic lines go. The engine installs its log writer here at
// start-up; until then (and after SetPlatformLogSink (nullptr)) lines go to standard error.
using TPlatformLogSink = void (*)(const char* line);

void SetPlatformLogSink(TPlatformLogSink sink);

// Formats one line printf-style and hands it to the sink.
void PlatformLog(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace KW50
