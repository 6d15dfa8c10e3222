#pragma once

#include <cstdint>
#include <string>

namespace KW50
{

// Facts about the machine for the system report. Each text is empty when the fact is unknown.

// The machine's network name.
std::string PlatformMachineName();
// The kernel's name, release and hardware, as "Linux 6.1.0-18-amd64 (x86_64)".
std::string PlatformOperatingSystem();
// The user's locale from LANG, as "de_DE.UTF-8".
std::string PlatformLanguage();
// The first processor's model name.
std::string PlatformProcessorName();
// Installed memory, and the swap space with what of it is free, in bytes; false (and nothing
// written) when any of them is unknown.
bool PlatformGetMemory(uint64_t* memoryBytes, uint64_t* swapBytes, uint64_t* freeSwapBytes);
// The name of the audio driver in use, empty while no audio is open.
std::string PlatformAudioDriverName();

// The readers behind them, on files laid out like /proc/cpuinfo and /proc/meminfo.
std::string ReadProcessorName(const std::string& cpuInfoPath);
bool ReadMemory(const std::string& memInfoPath, uint64_t* memoryBytes, uint64_t* swapBytes,
                uint64_t* freeSwapBytes);

} // namespace KW50
