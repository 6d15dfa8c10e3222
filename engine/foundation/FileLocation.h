#pragma once

#include <cstdint>

namespace KW50
{

class str;

// The location texts of the file table that are not disk paths. Every field is unsigned decimal.
// A package entry: "@<package index>:<offset>,<size>".
str MakePackageLocation(int32_t index, int32_t offset, int32_t size);
bool ParsePackageLocation(const str& location, int32_t& index, int32_t& offset, int32_t& size);
// A memory file: "&<address>,<size>".
str MakeMemoryLocation(const void* data, int32_t size);
bool ParseMemoryLocation(const str& location, uint64_t& address, uint32_t& size);
// A location that is a path on disk: not empty, neither a package entry nor a memory file.
bool IsDiskLocation(const str& location);

} // namespace KW50
