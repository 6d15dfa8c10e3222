#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/render/TTexture.h"
#include "game/geoscape/EarthView.h"
#include "game/model/Base.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace Skarvelans
{

// An Earth view on the null renderer whose map is one small tile served from memory (the generated map is
// taken out of the file table, so that nothing large is loaded), loaded and measured as the standard
// 8184 x 4092 map. The game configuration and the campaign's bases and clock are restored afterwards.
class EarthViewTest : public GameWidgetTest
{
protected:
    static constexpr int32_t kMapWidth = 8184;
    static constexpr int32_t kMapHeight = 4092;

    void SetUp() override
    {
        GameWidgetTest::SetUp();
        m_savedConfig = GetGameShell().config;
        const GameClock& clock = GetGameShell().game.clock;
        m_savedClock = {clock.year, clock.month, clock.day, clock.hour, clock.dayOfYear};
        m_savedMinutes = clock.minutes;
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
        std::vector<std::string> generated;
        KW50::str cursor;
        while (KW50::FindNextFileName("earth", cursor, true))
            generated.push_back(cursor.CStr());
        for (const std::string& name : generated)
            KW50::AddMemoryFile(name.c_str(), nullptr, 0);
        AddPicture("earth/8184geoscape_01.png", 4, 4, [](int32_t, int32_t) { return 0xff204080u; });
        AddMapPictures();
        m_view = MakeView(800, 400);
        WaitForMap();
        SetMeasuredMapSize(kMapWidth, kMapHeight);
        m_view->ResetView();
    }
    void TearDown() override
    {
        Game& game = GetGameShell().game;
        for (Base* base : game.corporation.bases)
            delete base;
        game.corporation.bases.clear();
        game.clock.year = m_savedClock[0];
        game.clock.month = m_savedClock[1];
        game.clock.day = m_savedClock[2];
        game.clock.hour = m_savedClock[3];
        game.clock.dayOfYear = m_savedClock[4];
        game.clock.minutes = m_savedMinutes;
        GetGameShell().config = m_savedConfig;
        GameWidgetTest::TearDown();
        ForgetMeasuredMapSize();
        MaskColourTable().clear();
    }

    // Further pictures under "earth/" that the view finds when it is made.
    virtual void AddMapPictures() {}

    EarthView* MakeView(int32_t width, int32_t height)
    {
        return Make(new EarthView, "{ name = 'earthview', x = 0, y = 0, w = " + std::to_string(width) +
                                       ", h = " + std::to_string(height) + " }");
    }
    void WaitForMap()
    {
        constexpr int kPolls = 1000;
        for (int i = 0; i < kPolls && !m_view->IsMapLoaded(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(m_view->IsMapLoaded());
    }
    Base* AddBase(int32_t x, int32_t y, int32_t radarLevel)
    {
        auto* base = new Base(KW50::TPoint(x, y), "base", "NA");
        base->radarStrength = radarLevel;
        GetGameShell().game.corporation.bases.push_back(base);
        return base;
    }

    EarthView* m_view = nullptr;
    GameConfig m_savedConfig;
    std::array<int32_t, 5> m_savedClock{};
    float m_savedMinutes = 0.0f;
};

} // namespace Skarvelans
