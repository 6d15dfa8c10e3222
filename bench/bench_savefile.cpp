/*
 * Measures writing a save of about 1 MiB to a real file in a scratch folder, and reading it back.
 * Both directions go through the same fixed record, so the order of fields in the writing and
 * reading loops has to stay the same. The write benchmark repeats the whole save, from opening to
 * closing, while the read benchmark writes one save up front and times only opening, reading and
 * closing it.
 */
#include "game/campaign/SaveFile.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

using namespace Skarvelans;

namespace
{

// An autosave stalls the game while it runs: one save's worth of small fields, written through a real
// file (with its sync and rename) and read back.
constexpr size_t kBodyBytes = 1024 * 1024;
// One record of the small fields a save is made of: an id, a position, a flag and a short name.
constexpr size_t kRecordBytes = 4 + 4 + 4 + 1 + 4 + 8;
// A record counts 25 bytes, so this is 41 943 records, or 1 048 575 bytes, one short of the full
// MiB.
constexpr size_t kRecords = kBodyBytes / kRecordBytes;
// Eight characters, matching the 8 in kRecordBytes; a name of another length would put the byte
// counts out.
const KW50::str kName = "Soldier1";

void WriteBody(SaveFile& file)
{
    for (size_t i = 0; i < kRecords; ++i)
    {
        file.WriteInt32(static_cast<int32_t>(i));
        file.WriteFloat(static_cast<float>(i) * 0.5f);
        file.WriteFloat(static_cast<float>(i) * 0.25f);
        file.WriteBool((i & 1) != 0);
        file.WriteString(kName);
    }
}

// The result of Close is passed on, so a save that fails only at the end still counts as not
// written.
bool WriteSave(const std::string& path)
{
    SaveFile file;
    if (!file.OpenForWriting(path.c_str(), "Autosave", "09:05 01 Sep 1979", "18:30 13 Dec 2024", 1000000, 1))
        return false;
    WriteBody(file);
    return file.Close();
}

void BM_SaveFileWrite1MiB(benchmark::State& state)
{
    TempFolder folder;
    const std::string path = folder / "Autosave1.sav";
    // Each pass writes to the same path, so all but the first replace an existing save.
    for (auto _ : state)
    {
        if (!WriteSave(path))
        {
            state.SkipWithError("the save could not be written");
            break;
        }
    }
    // Counts the body only, without the header fields given to OpenForWriting.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBodyBytes));
}
BENCHMARK(BM_SaveFileWrite1MiB)->Unit(benchmark::kMillisecond);

void BM_SaveFileRead1MiB(benchmark::State& state)
{
    TempFolder folder;
    const std::string path = folder / "Autosave1.sav";
    if (!WriteSave(path))
    {
        state.SkipWithError("the save could not be written");
        return;
    }
    for (auto _ : state)
    {
        SaveFile file;
        if (!file.OpenForReading(path.c_str()))
        {
            state.SkipWithError("the save could not be read");
            break;
        }
        int32_t id = 0;
        float x = 0;
        float y = 0;
        bool flag = false;
        KW50::str name;
        for (size_t i = 0; i < kRecords; ++i)
        {
            file.ReadInt32(id);
            file.ReadFloat(x);
            file.ReadFloat(y);
            file.ReadBool(flag);
            file.ReadString(name);
        }
        benchmark::DoNotOptimize(name);
        // The single reads are not checked one by one; a damaged save is reported here, after the
        // last record.
        if (!file.Close())
        {
            state.SkipWithError("the save was damaged");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kBodyBytes));
}
BENCHMARK(BM_SaveFileRead1MiB)->Unit(benchmark::kMillisecond);

} // namespace
