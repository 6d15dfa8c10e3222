#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "engine/web/TSimpleHttp.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace KW50
{

// A user data folder for "user:" names, a log beside it, empty settings and a loopback HTTP server.
class WebTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearFileTable();
        TSettings::Clear();
        SetFileRoots(m_userFolder.c_str(), str(), str());
        LogInit((m_world / "log").c_str());
        ASSERT_NE(m_server.Port(), 0);
    }

    void TearDown() override
    {
        ClearFileTable();
        SetFileRoots(str(), str(), str());
        TSettings::Clear();
        LogInit(nullptr);
    }

    // Polls the request as its owners do until it has ended; Running when it did not end in time.
    static int32_t WaitForStatus(const TSimpleHttp& http,
                                 std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (http.GetStatus() == TSimpleHttp::Running && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return http.GetStatus();
    }

    // The request's status after it ended, with its whole answer.
    int32_t Fetch(TSimpleHttp& http, const std::string& path, const str& responseFile = str(),
                  bool post = false)
    {
        http.Open(m_server.Url(path).c_str(), post, responseFile);
        http.Send(TSimpleHttp::kNoCacheWrite);
        return WaitForStatus(http);
    }

    void UseShortTimeouts()
    {
        TSettings::Set("httpconnecttimeout", "300");
        TSettings::Set("httptimeout", "400");
    }

    int CountLogLines(const std::string& text) const
    {
        std::string log = ReadWholeFile(m_world / "log/logfile.txt").value_or("");
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    std::string UserFile(const std::string& name) const { return m_userFolder + "/" + name; }

    TempFolder m_world;
    std::string m_userFolder = m_world.MakeFolder("user");
    LoopbackHttpServer m_server;
};

} // namespace KW50
