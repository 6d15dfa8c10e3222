/*
 * Finds the running program through the kernel's link to its executable, and reads or changes the
 * current folder of the whole process. The file system calls report through an error code instead
 * of throwing, so a failure comes back as an empty text or false.
 */
#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace KW50
{

namespace
{
const char kSelfExecutable[] = "/proc/self/exe";
}

std::string GetProgramPath()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink(kSelfExecutable, error);
    return error ? std::string() : program.string();
}

std::string GetProgramFolder()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink(kSelfExecutable, error);
    if (error || !program.has_parent_path())
        return {};
    std::string folder = program.parent_path().string();
    // The root folder already ends in "/" and must not gain a second one.
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string GetCurrentFolder()
{
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error || folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

bool SetCurrentFolder(const char* folder)
{
    std::error_code error;
    std::filesystem::current_path(folder, error);
    return !error;
}

} // namespace KW50
