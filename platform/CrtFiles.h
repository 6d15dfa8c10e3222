#pragma once

#include <cstdint>

namespace KW50
{

// Small helpers over C run-time file descriptors, for loaders that read a whole small file in one go.

// Closes the descriptor unless it is -1 and sets it to -1. The result of the close (0 or -1), or -1 when it
// was closed already.
int CloseCrtFile(int& descriptor);

// The size in bytes of an open descriptor, found by seeking to its end; the position is put back where it
// was. -1 when the descriptor cannot seek.
int64_t GetCrtFileSize(int descriptor);

// Reads count bytes from the start of the file into buffer when the file holds at least that many, and
// answers the number read. A file shorter than count (or a count below 1, or a descriptor that cannot
// seek) gives 0 and reads nothing; the position is then where it was.
int64_t ReadCrtFileChecked(int descriptor, void* buffer, int64_t count);

} // namespace KW50
