#pragma once

namespace Skarvelans
{

// The report of a data error the game survives (mod data often reaches it): the formatted text, cut to
// the box's 4096-character buffer when longer, in a message box captioned "ERROR" with one OK button. The
// caller then goes on with the offending value. Without a display the text goes to the log instead.
void ShowErrorBox(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Skarvelans
