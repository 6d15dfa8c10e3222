#pragma once

#include <memory>

namespace KW50
{

class str;

// The optional locale collation library: when it sits beside the program, every text comparison goes
// through its compare function.
class TDllCollateHandler
{
public:
    using TCompareFn = int (*)(const char* a, const char* b);

    // The library's file name and the compare function it must export.
    static constexpr const char* kLibraryName = "mwlocale.so";
    static constexpr const char* kCompareExport = "mwCollate";

    // Loads the library from the program's own folder; null when it is missing or lacks the export.
    static std::unique_ptr<TDllCollateHandler> Load();
    // The same from a given folder ending in "/".
    static std::unique_ptr<TDllCollateHandler> LoadFrom(const str& folder);

    TDllCollateHandler(const TDllCollateHandler&) = delete;
    TDllCollateHandler& operator=(const TDllCollateHandler&) = delete;
    virtual ~TDllCollateHandler();

    // Negative, zero or positive like strcmp.
    int Compare(const char* a, const char* b) const;

private:
    TDllCollateHandler(void* module, TCompareFn compare);

    void* m_module;
    TCompareFn m_compare;
};

} // namespace KW50
