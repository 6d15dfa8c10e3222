#pragma once

#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFile.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Skarvelans
{

// Little-endian byte texts for building and checking save files by hand.
inline std::string Int32Bytes(int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

inline std::string StringBytes(const std::string& text)
{
    return Int32Bytes(static_cast<int32_t>(text.size())) + text;
}

inline std::string HeaderBytes(int32_t version, const std::string& name = "Quicksave",
                               const std::string& date = "09:05 01 Sep 1979",
                               const std::string& time = "18:30 13 Dec 2024", int32_t funds = 1250000,
                               int32_t difficulty = 1)
{
    return Int32Bytes(SAVE_FILE_MAGIC) + Int32Bytes(version) + StringBytes(name) + StringBytes(date) +
           StringBytes(time) + Int32Bytes(funds) + Int32Bytes(difficulty);
}

inline std::vector<uint8_t> ToVector(const std::string& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

inline std::string ToString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The names in a folder, sorted, for checking that nothing but the expected files is left behind.
inline std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A scratch save world: the game's data folder in a temporary folder, no chosen save folder, the log
// beside it and the compatibility switch off.
class SaveWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        KW50::TSettings::Clear();
        KW50::TSettings::Set("userdata", m_world.MakeFolder("data").c_str());
        KW50::LogInit((m_world / "log").c_str());
        GetGameConfig().saveCompatibility = false;
    }
    void TearDown() override
    {
        GetGameConfig().saveCompatibility = false;
        KW50::LogInit(nullptr);
        KW50::TSettings::Clear();
    }

    std::string SaveFolder() const { return m_world / "data/saves"; }
    std::string LogText() const { return ReadWholeFile(m_world / "log/logfile.txt").value_or(""); }

    TempFolder m_world;
};

} // namespace Skarvelans
