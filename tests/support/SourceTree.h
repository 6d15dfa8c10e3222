#pragma once

#include <filesystem>

// The source tree's root, found from this file's place in it (tests/support). A compiler cache may
// compile with paths relative to the build folder, so the path is made absolute while the process is
// still in the folder it was started in, before a test or an engine start moves it elsewhere.
inline const std::filesystem::path kSourceTreeRoot =
    std::filesystem::absolute(__FILE__).parent_path().parent_path().parent_path();

// A path below the source tree's root.
inline std::filesystem::path SourceTreePath(const char* relative)
{
    return kSourceTreeRoot / relative;
}
