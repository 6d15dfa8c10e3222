#pragma once

#include <zlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace Skarvelans
{

// One entry of a test archive: a name stored byte for byte (so that names a zip tool would clean up can be
// made), the stored data, and the Unix type and permission bits (a folder when they say so).
struct TestZipEntry
{
    std::string name;
    std::string data;
    uint32_t unixMode = 0100644;
};

inline constexpr uint32_t kTestZipFolder = 040755;
inline constexpr uint32_t kTestZipLink = 0120777;

// Writes an uncompressed zip archive made on Unix with the entries in order.
inline void WriteTestZip(const std::string& path, const std::vector<TestZipEntry>& entries)
{
    std::string archive;
    std::string directory;
    auto put16 = [](std::string& out, uint32_t value) {
        out += static_cast<char>(value & 0xFF);
        out += static_cast<char>((value >> 8) & 0xFF);
    };
    auto put32 = [&](std::string& out, uint32_t value) {
        put16(out, value & 0xFFFF);
        put16(out, value >> 16);
    };
    for (const TestZipEntry& entry : entries)
    {
        const uint32_t crc = static_cast<uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        const uint32_t size = static_cast<uint32_t>(entry.data.size());
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        put32(archive, 0x04034b50);
        for (uint32_t value : {10u, 0u, 0u, 0u, 0u})
            put16(archive, value);
        put32(archive, crc);
        put32(archive, size);
        put32(archive, size);
        put16(archive, static_cast<uint32_t>(entry.name.size()));
        put16(archive, 0);
        archive += entry.name + entry.data;

        put32(directory, 0x02014b50);
        put16(directory, 3u << 8 | 20u);
        for (uint32_t value : {10u, 0u, 0u, 0u, 0u})
            put16(directory, value);
        put32(directory, crc);
        put32(directory, size);
        put32(directory, size);
        put16(directory, static_cast<uint32_t>(entry.name.size()));
        for (uint32_t value : {0u, 0u, 0u, 0u})
            put16(directory, value);
        put32(directory, entry.unixMode << 16 | ((entry.unixMode & 040000) ? 0x10u : 0u));
        put32(directory, offset);
        directory += entry.name;
    }
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<uint32_t>(entries.size()));
    put16(archive, static_cast<uint32_t>(entries.size()));
    put32(archive, static_cast<uint32_t>(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    std::ofstream(path, std::ios::binary) << archive;
}

} // namespace Skarvelans
