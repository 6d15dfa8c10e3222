/*
 * Picks one network interface's hardware address from the text files of a folder such as sysfs
 * provides. Entries that pass the type and address checks become candidates, and the smallest one
 * under the comparison wins, so the order of the directory listing does not matter. The caller's
 * buffer is written only when a candidate is found.
 */
#include "platform/AdapterAddress.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace KW50
{

namespace
{
constexpr const char* kNetFolder = "/sys/class/net";
// ARPHRD_LOOPBACK in the interface's "type" file.
constexpr int kLoopbackType = 772;

struct TCandidate
{
    bool physical = false;
    std::string name;
    uint8_t address[kAdapterAddressBytes] = {};
};

std::string ReadFirstLine(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// Parses "aa:bb:cc:dd:ee:ff" (any number of bytes; those past the field are dropped). False for a
// malformed text or an all-zero address, which names no adapter.
bool ParseAddress(const std::string& text, uint8_t (&address)[kAdapterAddressBytes])
{
    std::fill(std::begin(address), std::end(address), uint8_t(0));
    size_t at = 0;
    int count = 0;
    bool nonZero = false;
    while (at < text.size())
    {
        unsigned value = 0;
        int used = 0;
        // %n gives the number of characters read, so a byte must take two: "a:bb" reads one
        // character for the first byte and fails.
        if (std::sscanf(text.c_str() + at, "%2x%n", &value, &used) != 1 || used != 2)
            return false;
        if (count < kAdapterAddressBytes)
            address[count] = static_cast<uint8_t>(value);
        nonZero = nonZero || value != 0;
        ++count;
        at += 2;
        // The index moves past the separator as it is tested, ready for the next byte.
        if (at < text.size() && text[at++] != ':')
            return false;
    }
    return count > 0 && nonZero;
}
} // namespace

bool ReadFirstAdapterAddress(const std::string& netFolder, uint8_t (&address)[kAdapterAddressBytes])
{
    std::vector<TCandidate> candidates;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception, and the function then returns false.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(netFolder, error))
    {
        const std::filesystem::path folder = entry.path();
        const std::string type = ReadFirstLine(folder / "type");
        // An empty first line also covers a "type" file that is missing or cannot be read.
        if (type.empty() || std::atoi(type.c_str()) == kLoopbackType)
            continue;
        TCandidate candidate;
        if (!ParseAddress(ReadFirstLine(folder / "address"), candidate.address))
            continue;
        candidate.name = folder.filename().string();
        candidate.physical = std::filesystem::exists(folder / "device", error);
        candidates.push_back(candidate);
    }
    if (candidates.empty())
        return false;
    const auto first = std::min_element(candidates.begin(), candidates.end(),
                                        [](const TCandidate& a, const TCandidate& b)
                                        {
                                            // A physical adapter sorts before any other; names
                                            // decide only within the same group.
                                            if (a.physical != b.physical)
                                                return a.physical;
                                            return a.name < b.name;
                                        });
    std::copy(std::begin(first->address), std::end(first->address), std::begin(address));
    return true;
}

bool PlatformGetFirstAdapterAddress(uint8_t (&address)[kAdapterAddressBytes])
{
    return ReadFirstAdapterAddress(kNetFolder, address);
}

} // namespace KW50
