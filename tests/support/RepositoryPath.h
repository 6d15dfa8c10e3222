#pragma once

#include <filesystem>
#include <string>

// The repository's root, found from this file's place in it (tests/support). The compiler may name this
// file relative to the build folder (a compiler cache does), so the path is made absolute as the test
// program starts there, before any test moves to a folder of its own.
inline const std::filesystem::path kRepositoryRoot =
    std::filesystem::absolute(std::filesystem::path(__FILE__).parent_path().parent_path().parent_path());

// A folder or file of the repository.
inline std::filesystem::path RepositoryPath(const std::string& relative)
{
    return kRepositoryRoot / relative;
}
