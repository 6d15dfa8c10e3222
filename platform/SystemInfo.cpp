/*
 * Collects facts about the machine from uname, the environment, SDL and two files under /proc. The
 * processor and memory queries only pass fixed paths to ReadProcessorName and ReadMemory, which
 * take any file of the same layout and read it line by line through SplitLine.
 */
#include "platform/SystemInfo.h"

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <sys/utsname.h>

namespace KW50
{

namespace
{

constexpr const char* kCpuInfoPath = "/proc/cpuinfo";
constexpr const char* kMemInfoPath = "/proc/meminfo";
constexpr const char* kProcessorNameKey = "model name";
constexpr const char* kMemoryKey = "MemTotal";
constexpr const char* kSwapKey = "SwapTotal";
constexpr const char* kFreeSwapKey = "SwapFree";
// /proc/meminfo counts in kibibytes.
constexpr uint64_t kMemInfoUnit = 1024;
constexpr int kDecimalBase = 10;

std::string Trim(const std::string& text)
{
    const char* kSpace = " \t\r\n";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string::npos)
        return {};
    // A character that is not blank exists by now, so the search from the end cannot fail.
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Splits a "key : value" line; false when it has no colon.
bool SplitLine(const std::string& line, std::string* key, std::string* value)
{
    // Only the first colon separates, so a value may contain colons of its own.
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    *key = Trim(line.substr(0, colon));
    *value = Trim(line.substr(colon + 1));
    return true;
}

} // namespace

std::string PlatformMachineName()
{
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return names.nodename;
}

std::string PlatformOperatingSystem()
{
    utsname names{};
    if (uname(&names) != 0)
        return {};
    return std::string(names.sysname) + " " + names.release + " (" + names.machine + ")";
}

std::string PlatformLanguage()
{
    const char* language = std::getenv("LANG");
    return language ? language : "";
}

std::string PlatformProcessorName()
{
    return ReadProcessorName(kCpuInfoPath);
}

bool PlatformGetMemory(uint64_t* memoryBytes, uint64_t* swapBytes, uint64_t* freeSwapBytes)
{
    return ReadMemory(kMemInfoPath, memoryBytes, swapBytes, freeSwapBytes);
}

std::string PlatformAudioDriverName()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? driver : "";
}

// Stops at the first matching line, since the file repeats the key for each processor. A file that
// cannot be opened yields no lines and so gives an empty name.
std::string ReadProcessorName(const std::string& cpuInfoPath)
{
    std::ifstream file(cpuInfoPath);
    std::string line, key, value;
    while (std::getline(file, line))
    {
        if (SplitLine(line, &key, &value) && key == kProcessorNameKey)
            return value;
    }
    return {};
}

bool ReadMemory(const std::string& memInfoPath, uint64_t* memoryBytes, uint64_t* swapBytes,
                uint64_t* freeSwapBytes)
{
    // The order of the keys fixes which amount goes to which output below.
    const char* const keys[] = {kMemoryKey, kSwapKey, kFreeSwapKey};
    constexpr int kFieldCount = 3;
    uint64_t amounts[kFieldCount] = {};
    // Kept apart from the amounts because 0 is a valid one: a machine without swap reports a total
    // of 0 and still counts as known.
    bool found[kFieldCount] = {};

    std::ifstream file(memInfoPath);
    std::string line, key, value;
    while (std::getline(file, line))
    {
        if (!SplitLine(line, &key, &value))
            continue;
        for (int i = 0; i < kFieldCount; ++i)
        {
            if (found[i] || key != keys[i])
                continue;
            char* end = nullptr;
            const unsigned long long amount = std::strtoull(value.c_str(), &end, kDecimalBase);
            // No digits were read, so the key stays open for a later line. Otherwise the number
            // ends before the unit: "2048 kB" gives 2048 * 1024 = 2097152 bytes.
            if (end == value.c_str())
                continue;
            amounts[i] = static_cast<uint64_t>(amount) * kMemInfoUnit;
            found[i] = true;
        }
    }
    for (bool got : found)
    {
        if (!got)
            return false;
    }
    *memoryBytes = amounts[0];
    *swapBytes = amounts[1];
    *freeSwapBytes = amounts[2];
    return true;
}

} // namespace KW50
