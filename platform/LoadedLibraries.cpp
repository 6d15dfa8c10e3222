#include "platform/LoadedLibraries.h"

#include <algorithm>
#include <dlfcn.h>
#include <link.h>

namespace KW50
{

std::vector<std::string> ListLoadedLibraries()
{
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(data)->push_back(info->dlpi_name);
            return 0;
        },
        &paths);
    std::sort(paths.begin(), paths.end());
    return paths;
}

int KeepLibrariesLoadedSince(const std::vector<std::string>& before)
{
    int kept = 0;
    for (const std::string& path : ListLoadedLibraries())
    {
        if (std::binary_search(before.begin(), before.end(), path))
            continue;
        // RTLD_NOLOAD only takes another reference to the loaded library; RTLD_NODELETE makes the
        // library stay when its reference count falls to zero. The reference is never released.
        if (dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
            ++kept;
    }
    return kept;
}

} // namespace KW50
