#pragma once

#include <string>

namespace KW50
{

// The folder of the running program file, ending in "/"; empty when it cannot be found.
std::string GetProgramFolder();
// The full path of the running program file; empty when it cannot be found.
std::string GetProgramPath();
// The current folder, ending in "/"; empty when it cannot be read.
std::string GetCurrentFolder();
// Makes a folder the current one; false when it does not exist or cannot be entered.
bool SetCurrentFolder(const char* folder);

} // namespace KW50
