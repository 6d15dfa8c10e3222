/*
 * Checks loading a shared library by its path, finding an exported function in it, and the refusal
 * of bad paths and null handles. A real plugin built for the tests serves as the library.
 */
#include "platform/PlatformLibrary.h"

#include <gtest/gtest.h>

#include <cstring>

namespace KW50
{
namespace PlatformLibraryTestFile
{
namespace
{

using TCompareFn = int (*)(const char*, const char*);

TEST(PlatformLibraryTest, LoadsByPathAndFindsAnExport)
{
    TLibraryHandle library = LoadPlatformLibrary(TEST_COLLATE_PLUGIN);
    ASSERT_NE(library, nullptr);
    // The compiler cannot check this cast, so TCompareFn has to match the function's real
    // signature.
    auto compare = reinterpret_cast<TCompareFn>(FindLibrarySymbol(library, "mwCollate"));
    ASSERT_NE(compare, nullptr);
    EXPECT_GT(compare("a", "b"), 0); // the stand-in sorts backwards
    EXPECT_EQ(FindLibrarySymbol(library, "noSuchExport"), nullptr);
    // After this the compare pointer may no longer be called, because the code behind it can be
    // unloaded.
    FreePlatformLibrary(library);
}

TEST(PlatformLibraryTest, RefusesWhatItCannotLoadExactly)
{
    const char* refused[] = {
        nullptr,
        "",
        "libc.so.6", // a bare name would be looked up on the loader's search path
        "/nonexistent/folder/mwlocale.so",
    };
    for (const char* path : refused)
        EXPECT_EQ(LoadPlatformLibrary(path), nullptr) << (path ? path : "(null)");
}

TEST(PlatformLibraryTest, NullHandlesAreHarmless)
{
    EXPECT_EQ(FindLibrarySymbol(nullptr, "mwCollate"), nullptr);
    FreePlatformLibrary(nullptr);
}

} // namespace
} // namespace PlatformLibraryTestFile
} // namespace KW50
