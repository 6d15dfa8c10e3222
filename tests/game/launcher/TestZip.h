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
    // Stored deflated instead of as it is.
    bool deflated = false;
    // The unpacked size the headers give, when not the data's own (an archive that lies about it).
    int64_t declaredSize = -1;
};

// The data deflated raw, as a zip entry stores it.
inline std::string DeflateForTestZip(const std::string& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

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
        const std::string stored = entry.deflated ? DeflateForTestZip(entry.data) : entry.data;
        const uint32_t size =
            static_cast<uint32_t>(entry.declaredSize >= 0 ? entry.declaredSize : int64_t(entry.data.size()));
        const uint32_t storedSize = static_cast<uint32_t>(stored.size());
        const uint32_t method = entry.deflated ? 8u : 0u;
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        put32(archive, 0x04034b50);
        for (uint32_t value : {20u, 0u, method, 0u, 0u})
            put16(archive, value);
        put32(archive, crc);
        put32(archive, storedSize);
        put32(archive, size);
        put16(archive, static_cast<uint32_t>(entry.name.size()));
        put16(archive, 0);
        archive += entry.name + stored;

        put32(directory, 0x02014b50);
        put16(directory, 3u << 8 | 20u);
        for (uint32_t value : {20u, 0u, method, 0u, 0u})
            put16(directory, value);
        put32(directory, crc);
        put32(directory, storedSize);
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
