#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Skarvelans
{

// One entry of a zip archive's central directory, as stored.
struct ZipDirectoryEntry
{
    // The stored name, byte for byte (a NUL inside stays).
    std::string name;
    bool madeByUnix = false;
    // The Unix type and permission bits (the upper half of the external attributes) of an archive made on
    // Unix, else 0.
    uint32_t unixMode = 0;
    uint64_t unpackedSize = 0;
};

// Reads the central directory of the zip archive at the path, the entries in stored order. False when the
// file cannot be read or holds no central directory this reader understands (also an archive in the
// 64-bit format).
bool ReadZipDirectory(const std::string& path, std::vector<ZipDirectoryEntry>& entries);

} // namespace Skarvelans
