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
// The log file's path; empty while logging is off.
str GetLogPath();

} // namespace KW50
