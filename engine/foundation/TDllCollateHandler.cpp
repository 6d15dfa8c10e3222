#include "engine/foundation/TDllCollateHandler.h"

#include "engine/foundation/str.h"
#include "platform/PlatformLibrary.h"
#include "platform/ProgramFolder.h"

namespace KW50
{

// Only the program's own folder is searched: a folder that downloaded content can write to could
// otherwise bring code into the process.
std::unique_ptr<TDllCollateHandler> TDllCollateHandler::Load()
{
    std::string folder = GetProgramFolder();
    if (folder.empty())
        return nullptr;
    return LoadFrom(str(folder.c_str()));
}

std::unique_ptr<TDllCollateHandler> TDllCollateHandler::LoadFrom(const str& folder)
{
    str path = folder + str(kLibraryName);
    TLibraryHandle module = LoadPlatformLibrary(path.CStr());
    if (!module)
        return nullptr;
    auto compare = reinterpret_cast<TCompareFn>(FindLibrarySymbol(module, kCompareExport));
    if (!compare)
    {
        FreePlatformLibrary(module);
        return nullptr;
    }
    return std::unique_ptr<TDllCollateHandler>(new TDllCollateHandler(module, compare));
}

TDllCollateHandler::TDllCollateHandler(void* module, TCompareFn compare)
    : m_module(module), m_compare(compare)
{
}

TDllCollateHandler::~TDllCollateHandler()
{
    FreePlatformLibrary(m_module);
}

int TDllCollateHandler::Compare(const char* a, const char* b) const
{
    return m_compare(a, b);
}

} // namespace KW50
