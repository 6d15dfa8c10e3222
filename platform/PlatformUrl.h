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

// Opens a document in the desktop's viewer through xdg-open, started directly with the path as its only
// argument, without waiting. Only an existing file's absolute path is opened (a leading "/" is never
// taken for an option). True when xdg-open was started.
bool PlatformOpenDocument(const char* path);

// Starts the program file at the absolute path with no arguments and without waiting for it. False, with
// a log line, when it is not an executable file or could not be started.
bool PlatformStartProgram(const char* path);

} // namespace KW50
