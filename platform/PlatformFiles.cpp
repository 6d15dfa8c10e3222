/*
 * Asks access() about a path; a null or empty path counts as not accessible.
 */
#include "platform/PlatformFiles.h"

#include <unistd.h>

namespace KW50
{

bool IsPathReadable(const char* path)
{
    return path && *path && access(path, R_OK) == 0;
}

bool IsPathReadWritable(const char* path)
{
    return path && *path && access(path, R_OK | W_OK) == 0;
}

} // namespace KW50
