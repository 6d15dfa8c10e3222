#pragma once

#include <string>
#include <vector>

namespace KW50
{

// Paths of the shared libraries loaded in the process now.
std::vector<std::string> ListLoadedLibraries();

// Keeps every library loaded now that is not in before loaded until the process ends, even when its
// loader unloads it. Returns how many were kept.
int KeepLibrariesLoadedSince(const std::vector<std::string>& before);

} // namespace KW50
