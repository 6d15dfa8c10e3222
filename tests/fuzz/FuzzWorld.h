#pragma once

// The world of the reader fuzz targets: the engine on the null device over the repository's assets (run
// from the repository's top folder, as tools/fuzz does), a scratch folder for inputs that a reader takes
// from the real file system, and helpers that hand one input to a reader as a file.

#include "bench/NullDeviceEngine.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/str.h"
#include "tests/support/TempFolder.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace fuzz_world
{

class FuzzWorld
{
public:
    FuzzWorld()
    {
        KW50::RestoreStartupFolder();
        KW50::ClearFileTable();
        KW50::InitFileTable();
    }

    // The input as a file of the real file system in the scratch folder; its path.
    std::string WriteScratch(const std::string& name, const uint8_t* data, size_t size) const
    {
        const std::string path = m_scratch / name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }
    const TempFolder& Scratch() const { return m_scratch; }

private:
    NullDeviceEngine m_engine{640, 480};
    TempFolder m_scratch;
};

// The input registered under a name of the file layer ("maps/fuzz.xml" answers "assets/maps/fuzz.xml")
// while the object lives.
class MemoryFile
{
public:
    MemoryFile(const char* name, const uint8_t* data, size_t size) : m_name(name)
    {
        KW50::AddMemoryFile(m_name, data, static_cast<int32_t>(size));
    }
    ~MemoryFile() { KW50::AddMemoryFile(m_name, nullptr, 0); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

private:
    KW50::str m_name;
};

// Inputs larger than any file of the readers' kind are skipped: the fuzzer's own limit keeps them small.
inline bool TooLarge(size_t size)
{
    return size > size_t(16) << 20;
}

// The one world of the process, made at the first call and never destroyed: the engine's own process-wide
// caches go first at exit, and the world's engine would reach into them while it shuts down.
inline FuzzWorld& TheWorld()
{
    static FuzzWorld* world = new FuzzWorld();
    return *world;
}

} // namespace fuzz_world

// The world is made before the first input, so that the seconds it takes count against no input's time-out.
// A target with a world of its own defines FUZZ_WORLD_OWN_INITIALIZE and its own initialisation.
#ifndef FUZZ_WORLD_OWN_INITIALIZE
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_world::TheWorld();
    return 0;
}
#endif
