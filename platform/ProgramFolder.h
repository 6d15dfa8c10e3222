#pragma once

#include <string>

namespace KW50
{

// The folder of the running program file, ending in "/"; empty when it cannot be found.
std::string GetProgramFolder();

} // namespace KW50
