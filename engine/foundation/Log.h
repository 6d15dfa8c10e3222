#pragma once

#include "engine/foundation/str.h"

namespace KW50
{

// Starts the run's log "logfile.txt" in the folder, creating the folder and deleting the previous run's
// log. Null (or empty) turns logging off; a text beginning with "__MEMORYMAX__" changes nothing.
void LogInit(const char* folder);
// Writes one entry, "<local time>: <text>\n", opening and closing the file so that it is complete on disk
// at once. Does nothing while logging is off. Safe to call from several threads.
void LogWrite(const str& text);
// Adds one entry at the end of the log of the folder, creating the file when there is none, without starting
// a new log or changing where this process logs: for a start that ends at once and must leave the log of
// a game that is running as it is. Nothing for a null or empty folder, or a folder that does not exist.
void LogAppend(const char* folder, const str& text);
// The log file's path; empty while logging is off.
str GetLogPath();

// The environment variable that turns developer traces on.
inline constexpr const char kTraceSwitch[] = "SKARVELANS_TRACE";
// Writes a developer trace as it is (the text brings its own line ends) to standard error, only while the
// environment variable kTraceSwitch is set and not empty; traces never go to the log file.
void LogTrace(const str& text);

} // namespace KW50
