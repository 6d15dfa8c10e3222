#pragma once

#include "engine/foundation/LittleEndian.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace KW50
{

// Writes ".mwp" packages: the magic "MWPK", the 32-bit entry count, the directory (name length byte, name,
// 32-bit offset, 32-bit size per entry, all little-endian), then the entries' bytes in the order added.
class TMwpWriter
{
public:
    // The longest entry name the directory's length byte can give.
    static constexpr size_t kMaxNameLength = 255;

    // False when the name is empty, too long or holds ":" (names are relative asset names).
    bool Add(const std::string& name, const std::string& bytes)
    {
        if (name.empty() || name.size() > kMaxNameLength || name.find(':') != std::string::npos)
            return false;
        m_entries.push_back({name, bytes});
        return true;
    }

    size_t GetEntryCount() const { return m_entries.size(); }

    // The package's bytes; false when it would pass what 32-bit signed offsets can address.
    bool Build(std::string& out) const
    {
        constexpr uint64_t kHeaderSize = 8;
        constexpr uint64_t kEntryFieldsSize = 8;
        constexpr uint64_t kMaxOffset = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

        uint64_t directorySize = 0;
        for (const TEntry& entry : m_entries)
            directorySize += 1 + entry.name.size() + kEntryFieldsSize;
        uint64_t total = kHeaderSize + directorySize;
        for (const TEntry& entry : m_entries)
            total += entry.bytes.size();
        if (total > kMaxOffset || m_entries.size() > kMaxOffset)
            return false;

        std::vector<uint8_t> package(static_cast<size_t>(total));
        uint8_t* p = package.data();
        p[0] = 'M';
        p[1] = 'W';
        p[2] = 'P';
        p[3] = 'K';
        WriteInt32LE(p + 4, static_cast<int32_t>(m_entries.size()));
        uint64_t at = kHeaderSize;
        uint64_t dataAt = kHeaderSize + directorySize;
        for (const TEntry& entry : m_entries)
        {
            p[at] = static_cast<uint8_t>(entry.name.size());
            at += 1;
            std::copy(entry.name.begin(), entry.name.end(), p + at);
            at += entry.name.size();
            WriteInt32LE(p + at, static_cast<int32_t>(dataAt));
            WriteInt32LE(p + at + 4, static_cast<int32_t>(entry.bytes.size()));
            at += kEntryFieldsSize;
            std::copy(entry.bytes.begin(), entry.bytes.end(), p + dataAt);
            dataAt += entry.bytes.size();
        }
        out.assign(reinterpret_cast<const char*>(package.data()), package.size());
        return true;
    }

    bool WriteFile(const std::string& path) const
    {
        std::string bytes;
        if (!Build(bytes))
            return false;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(file);
    }

private:
    struct TEntry
    {
        std::string name;
        std::string bytes;
    };

    std::vector<TEntry> m_entries;
};

} // namespace KW50
