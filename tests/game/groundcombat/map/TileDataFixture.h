/*
 * Gives each test a scratch asset tree and real tile-object and tile-map containers to read it.
 * SetUp builds from the bottom up: log, fake device, platform facade, then the containers;
 * TearDown takes them down in reverse. A test writes files, asks a container for the result, and
 * reads warnings back with LogText, which returns the whole log since SetUp.
 */
#pragma once

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatform.h"
#include "game/campaign/ModList.h"
#include "game/groundcombat/map/CSpectreContainer.h"
#include "game/groundcombat/map/CTileMapContainer.h"
#include "game/groundcombat/map/TilesetAtlas.h"
#include "platform/DeviceFramework.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTextures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Skarvelans
{

// The platform facade over a scratch world whose ".png" files are test pictures of 40 x 30 pixels, with the
// battle's definition and tile-map caches made and the atlas cache emptied at the end.
class TileDataTest : public testing::Test
{
protected:
    static constexpr int32_t kPictureWidth = 40;
    static constexpr int32_t kPictureHeight = 30;

    void SetUp() override
    {
        m_world.Write("assets/settings.xml", "<settings/>");
        KW50::LogInit((m_world / "log").c_str());
        KW50::FrameworkSetFakeDevice(&m_device);
        KW50::TPlatformData* data = KW50::CreatePlatformData("test", 0, true);
        ASSERT_NE(data, nullptr);
        m_facade = new KW50::TPlatform(data);
        // The factory replaces decoding, so the text inside a ".png" file doesn't matter, only
        // whether the file is there.
        KW50::GetAssetManager()->SetFactory("png", &MakePicture);
        GetActiveMods().clear();
        spectres = std::make_unique<CSpectreContainer>();
        tileMaps = std::make_unique<CTileMapContainer>();
    }
    void TearDown() override
    {
        // Map cells hold plain pointers to definitions in spectres, so the maps go first.
        tileMaps.reset();
        spectres.reset();
        GetTilesetAtlasCache().clear();
        delete m_facade;
        KW50::FrameworkSetFakeDevice(nullptr);
        KW50::LogInit(nullptr);
    }

    // Writes a file under "assets" and rebuilds the file table.
    void Write(const std::string& relative, const std::string& text)
    {
        m_world.Write("assets/" + relative, text);
        // The table is rebuilt after each change so that lookups see the new set of files.
        // Containers are not emptied: what they have already loaded stays as it was.
        KW50::ClearFileTable();
        KW50::InitFileTable();
    }
    void Remove(const std::string& relative)
    {
        std::filesystem::remove(m_world / ("assets/" + relative));
        KW50::ClearFileTable();
        KW50::InitFileTable();
    }
    std::string LogText() const { return ReadWholeFile(m_world / "log/logfile.txt").value_or(""); }

    std::unique_ptr<CSpectreContainer> spectres;
    std::unique_ptr<CTileMapContainer> tileMaps;

private:
    static std::shared_ptr<KW50::TAsset> MakePicture(const KW50::str&)
    {
        return std::make_shared<TestSurfaceTexture>(kPictureWidth, kPictureHeight);
    }

    // Must stay ahead of the next two members, whose initialisers use its path; they are also
    // undone before the folder goes.
    TempFolder m_world;
    ScopedCurrentFolder m_current{m_world.Path()};
    ScopedEnvironment m_home{"XDG_DATA_HOME", m_world / "home"};
    KW50::TFakeDevice m_device;
    KW50::TPlatform* m_facade = nullptr;
};

} // namespace Skarvelans
