/*
 * Gives save tests a repeatable campaign and raw access to the files in the save folder. A test
 * starts a campaign with StartWithBase once SetUp has seeded the random sources, and can then read
 * a save as bytes, alter them and write them back for the game to load.
 */
#pragma once

#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFolder.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/SoldierNameGenerator.h"
#include "game/shell/GameShell.h"
#include "platform/CRuntimeRand.h"
#include "tests/game/model/BundledCampaignFixture.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/model/SaveBodySupport.h"
#include "tests/support/NullFacadeFixture.h"
#include "tests/support/RepositoryPath.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Skarvelans
{

// The bundled campaign made the current one, with seeded generators of new soldiers. A started campaign
// with a first base is one call away.
class CampaignSaveTest : public BundledCampaignTest
{
protected:
    void SetUp() override
    {
        BundledCampaignTest::SetUp();
        KW50::PlatformSrand(41);
        SoldierNameGenerator::Get(true).random.Seed(41);
        // A different seed keeps the two generators from drawing the same number sequence.
        SoldierNameGenerator::Get(false).random.Seed(42);
    }
    void TearDown() override
    {
        // The shell outlives the fixture, so boxes left queued would reach the next test.
        GetGameShell().messageBoxQueue.clear();
        BundledCampaignTest::TearDown();
    }

    // A new campaign with its first base.
    void StartWithBase()
    {
        game.StartNewCampaign(false, Game::kDifficultyNormal, true);
        // A failed assertion returns only from this helper; the calling test runs on unless it
        // checks HasFatalFailure.
        ASSERT_NE(game.corporation.BuildBase(KW50::TPoint(100, 100), "Base.North"), nullptr);
    }

    std::string SaveFolder() const { return GetSaveFolder().CStr(); }
    std::vector<uint8_t> ReadSave(const std::string& name) const
    {
        // A file that cannot be read yields an empty vector, not a failure.
        const std::string bytes = ReadWholeFile(SaveFolder() + name).value_or(std::string());
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    void WriteSave(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        // Binary mode prevents newline translation, and truncation drops the old tail when the new
        // bytes are fewer.
        std::ofstream out(SaveFolder() + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

} // namespace Skarvelans
