#pragma once

#include "engine/foundation/str.h"

namespace KW50
{

// The system report's file name in its folder; the capabilities text reads it as "user:dxdiag.xml".
inline constexpr char kSystemReportFileName[] = "dxdiag.xml";

// The capabilities text for the metrics service: an XML document with the root "specs" holding the
// current graphics device's capabilities (or "NoDevice" when there is none), followed by the
// machine's facts from the system report "user:dxdiag.xml" when it exists.
str CollectSpecs();

// Writes the system report into the folder: the root "DxDiag" with the machine's facts
// ("SystemInformation"), the graphics device ("DisplayDevices") and the audio output ("DirectSound"),
// each element only where the fact is known. False, with a log line, when the file cannot be written.
bool WriteSystemReport(const str& folder);

} // namespace KW50
