#pragma once

#include <string>

namespace KW50
{

// The desktop's clipboard, as UTF-8 text. Needs the framework's window system.

// Replaces the clipboard's content with the text; false when the clipboard cannot be written.
bool PlatformSetClipboardText(const char* text);

// The clipboard's text; empty when it holds none or cannot be read.
std::string PlatformGetClipboardText();

} // namespace KW50
