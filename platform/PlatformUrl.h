#pragma once

namespace KW50
{

// Opens a web link in the desktop's browser through xdg-open, started directly with the link as its
// only argument (no shell reads it). Only links beginning with "http://" or "https://" (any case) and
// free of control characters and spaces are opened; anything else, a file or script link or a text
// that xdg-open could take for an option, is refused. True when xdg-open was started.
bool PlatformOpenUrl(const char* url);

// The check PlatformOpenUrl applies.
bool IsOpenableUrl(const char* url);

} // namespace KW50
