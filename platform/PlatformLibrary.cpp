/*
 * Wraps the dynamic loader; a path with a slash makes dlopen skip its search path.
 */
#include "platform/PlatformLibrary.h"

#include <cstring>
#include <dlfcn.h>

namespace KW50
{

TLibraryHandle LoadPlatformLibrary(const char* path)
{
    if (!path || !std::strchr(path, '/'))
        return nullptr;
    // Unresolved functions fail the load here instead of at their first call, and the library's
    // symbols stay out of other libraries' lookups.
    return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

void* FindLibrarySymbol(TLibraryHandle library, const char* name)
{
    if (!library || !name)
        return nullptr;
    return dlsym(library, name);
}

void FreePlatformLibrary(TLibraryHandle library)
{
    if (library)
        dlclose(library);
}

} // namespace KW50
