#pragma once

namespace KW50
{

// An opaque handle of a loaded shared library; null when none.
using TLibraryHandle = void*;

// Loads the shared library at exactly this path. A bare file name is refused, so the loader's own
// search path can never put a different library in its place. Null when the library cannot load.
TLibraryHandle LoadPlatformLibrary(const char* path);
// The address of an exported symbol, or null when the library does not export it.
void* FindLibrarySymbol(TLibraryHandle library, const char* name);
// Unloads a library that LoadPlatformLibrary gave; null is ignored.
void FreePlatformLibrary(TLibraryHandle library);

} // namespace KW50
