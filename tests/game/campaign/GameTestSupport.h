#pragma once

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TPlatform.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "platform/DeviceFramework.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Skarvelans
{

// A campaign object over a configuration of its own (the defaults), with the funding queue and the
// autosave request that the shell would give it, and a record of the calls it makes on the organisation,
// the alien side and the flights: "<part>.<call> <minutes> @<hh:mm dd Mon yyyy of the clock then>".
class CampaignObjectTest : public testing::Test
{
protected:
    static int32_t NoSpeedSelected() { return 0; }

    CampaignShellLinks Links()
    {
        CampaignShellLinks links;
        links.fundingQueue = &fundingQueue;
        links.autosaveRequested = &autosaveRequested;
        links.getSelectedGameSpeed = &NoSpeedSelected;
        return links;
    }

    void RecordCalls()
    {
        game.alienCorporations.probe = Recorder("aliens");
        game.alienDirector.probe = Recorder("director");
        game.corporation.probe = Recorder("corporation");
        game.flightControl.probe = Recorder("flights");
    }

    // Puts the clock at a date and time with a day of year.
    void SetClock(int32_t year, int32_t month, int32_t day, int32_t hour, float minutes, int32_t dayOfYear)
    {
        game.clock.year = year;
        game.clock.month = month;
        game.clock.day = day;
        game.clock.hour = hour;
        game.clock.minutes = minutes;
        game.clock.dayOfYear = dayOfYear;
    }

    GameConfig config;
    std::vector<KW50::str> fundingQueue;
    bool autosaveRequested = false;
    Game game{config, Links()};
    std::vector<std::string> calls;

private:
    std::function<void(const char*, float)> Recorder(const char* part)
    {
        return [this, part](const char* call, float minutes)
        {
            calls.push_back(std::string(part) + "." + call + " " + std::to_string(minutes) + " @" +
                            game.clock.FormatDate(false).CStr());
        };
    }
};

// The engine's facade over a scratch assets folder whose "strings.xml" holds the rows given, so that the
// campaign's texts can be read back.
class StringWorld
{
public:
    explicit StringWorld(const std::vector<std::pair<std::string, std::string>>& rows)
    {
        std::string xml = "<Workbook><Worksheet><Table>";
        for (const auto& [label, text] : rows)
            xml += "<Row><Cell><Data>" + label + "</Data></Cell><Cell><Data>" + text + "</Data></Cell></Row>";
        xml += "</Table></Worksheet></Workbook>";
        m_world.Write("assets/strings.xml", xml);
        KW50::LogInit((m_world / "log").c_str());
        KW50::FrameworkSetFakeDevice(&m_device);
        m_facade = new KW50::TPlatform(KW50::CreatePlatformData("test", 0, true));
    }
    ~StringWorld()
    {
        delete m_facade;
        KW50::FrameworkSetFakeDevice(nullptr);
        KW50::LogInit(nullptr);
    }
    StringWorld(const StringWorld&) = delete;
    StringWorld& operator=(const StringWorld&) = delete;

    std::string LogText() const { return ReadWholeFile(m_world / "log/logfile.txt").value_or(""); }

private:
    TempFolder m_world;
    ScopedCurrentFolder m_current{m_world.Path()};
    ScopedEnvironment m_home{"XDG_DATA_HOME", m_world / "home"};
    KW50::TFakeDevice m_device;
    KW50::TPlatform* m_facade = nullptr;
};

} // namespace Skarvelans
