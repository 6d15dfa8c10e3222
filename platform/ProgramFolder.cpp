#include "platform/ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace KW50
{

namespace
{
const char kSelfExecutable[] = "/proc/self/exe";
}

std::string GetProgramFolder()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink(kSelfExecutable, error);
    if (error || !program.has_parent_path())
        return {};
    std::string folder = program.parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace KW50
