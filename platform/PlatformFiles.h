#pragma once

namespace KW50
{

// Whether the calling process may read the file or folder at the path.
bool IsPathReadable(const char* path);
// Whether the calling process may both read and write the file or folder at the path.
bool IsPathReadWritable(const char* path);

} // namespace KW50
