#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/TSettings.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace KW50
{

// A scratch world for the file layer: a temporary current folder holding "assets", a user data folder
// and a desktop folder, with an empty table and exclusion list and the log written beside them.
class FileLayerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetFileLayer();
        SetFileRoots(m_userFolder.c_str(), str(), m_desktopFolder.c_str());
        LogInit((m_world / "log").c_str());
    }

    void TearDown() override
    {
        ResetFileLayer();
        SetFileRoots(str(), str(), str());
        LogInit(nullptr);
    }

    static void ResetFileLayer()
    {
        ClearFileTable();
        ApplyExclusionList("-*", true);
        SetListFileSwitch(false);
        SetFileTableStartHook(nullptr);
        TSettings::Clear();
    }

    // Rebuilds the table from what is on disk now.
    static void Rescan()
    {
        ClearFileTable();
        InitFileTable();
    }

    // The whole content of a virtual name read through a TFile, or nothing when it does not open.
    static std::optional<std::string> ReadVirtual(const str& name)
    {
        TFile file;
        if (!file.Open(name, kFileModeRead))
            return std::nullopt;
        std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
        int32_t got = file.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
        bytes.resize(static_cast<size_t>(got));
        return bytes;
    }

    static bool WriteVirtual(const str& name, const std::string& bytes, int mode = kFileModeWrite)
    {
        TFile file;
        if (!file.Open(name, mode))
            return false;
        return file.Write(bytes.data(), static_cast<int32_t>(bytes.size())) ==
               static_cast<int32_t>(bytes.size());
    }

    // Every key FindNextFileName delivers for the folder, in order.
    static std::vector<std::string> ListFolder(const str& folder = str(), bool recursive = true)
    {
        std::vector<std::string> keys;
        str cursor;
        while (FindNextFileName(folder, cursor, recursive))
            keys.push_back(cursor.CStr());
        return keys;
    }

    // The number of log entries that contain the text.
    int CountLogLines(const std::string& text) const
    {
        std::string log = ReadWholeFile(m_world / "log/logfile.txt").value_or("");
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    TempFolder m_world;
    ScopedCurrentFolder m_current{m_world.Path()};
    std::string m_userFolder = m_world.MakeFolder("userdata/Skarvelans");
    std::string m_desktopFolder = m_world.MakeFolder("Desktop");
};

} // namespace KW50
