#pragma once

namespace KW50
{

// Shows a blocking message box with an OK button over the framework's window (or alone). Without a
// display (no desktop session, or a headless video driver) it only writes the caption and text to
// the platform log and answers false; false too when the box could not be shown.
bool PlatformMessageBox(const char* caption, const char* text);

} // namespace KW50
