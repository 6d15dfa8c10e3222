#pragma once

#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/model/Airplane.h"
#include "game/model/Armour.h"
#include "game/model/Base.h"
#include "game/model/Soldier.h"
#include "game/model/Vehicle.h"
#include "tests/game/model/BundledCampaign.h"
#include "tests/game/model/ModelTestSupport.h"
#include "tests/game/model/SaveBodySupport.h"
#include "tests/support/NullFacadeFixture.h"
#include "tests/support/RepositoryPath.h"

#include <filesystem>
#include <memory>

namespace Skarvelans
{

// The bundled data, strings and configuration with the engine's facade over them, and a new campaign
// with empty registries, whose autosave requests the test hears. The campaign's bases and every
// registered record are freed at the end.
class BundledCampaignTest : public KW50::NullFacadeTest
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(RepositoryPath("assets"), m_world / "assets",
                              std::filesystem::copy_options::recursive);
        StartFacade();
        LoadBundledCampaign(config, game);
        GetGameConfig().saveCompatibility = false;
        SoldierRegistry().Clear();
        VehicleRegistry().Clear();
        AirplaneRegistry().Clear();
    }
    void TearDown() override
    {
        FreeCampaignObjects(game);
        game.ClearTables();
        NullFacadeTest::TearDown();
    }

    // Frees a campaign's bases and every registered soldier, vehicle and craft, the hire pool among them.
    static void FreeCampaignObjects(Game& campaign)
    {
        campaign.justLoaded = false;
        // The alien craft are registered craft too: the alien side lets them go first.
        campaign.alienDirector.DiscardMissions();
        campaign.alienCorporations.DropUFOs();
        // One at a time, out of the list first: a craft that goes with its base looks its base up among
        // those left.
        while (!campaign.corporation.bases.empty())
        {
            Base* base = campaign.corporation.bases.back();
            campaign.corporation.bases.pop_back();
            delete base;
        }
        FreeRegisteredRecords();
        campaign.soldierIds.clear();
    }

    bool autosaveRequested = false;
    GameConfig config;
    Game game{config, CampaignShellLinks{nullptr, &autosaveRequested, nullptr}};
    ScopedCurrentGame current{game};
};

} // namespace Skarvelans
