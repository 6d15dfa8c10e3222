#pragma once

// The world of the campaign-save fuzz target and its seed maker: the reader world with the bundled tables
// and configuration loaded and a new campaign with a first base running (run from the repository's top
// folder).

#include "engine/foundation/XmlFiles.h"
#include "game/campaign/CampaignShellLinks.h"
#include "game/campaign/CurrentGame.h"
#include "game/campaign/Game.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/ModList.h"
#include "game/campaign/SaveFolder.h"
#include "tests/fuzz/FuzzWorld.h"

#include <tinyxml.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fuzz_campaign
{

using namespace Skarvelans;

class FuzzCampaign
{
public:
    FuzzCampaign()
    {
        fuzz_world::TheWorld();
        GetActiveMods().clear();
        TiXmlDocument document;
        if (KW50::LoadXmlDocument(document, "assets/gameconfig.xml"))
            m_config.Load(document, true);
        SetCurrentGame(&m_game);
        m_game.LoadTables();
        m_game.corporation.InitFromTables(m_config.startingMoney, m_game.buildingTechs, m_game.loadouts);
        m_game.StartNewCampaign(false, Game::kDifficultyNormal, true);
        m_game.corporation.BuildBase(KW50::TPoint(100, 100), "Base.North");
    }

    void Load(const uint8_t* data, size_t size)
    {
        {
            std::ofstream out((GetSaveFolder() + "fuzz.sav").CStr(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        }
        m_game.Load("fuzz.sav");
    }

    // The hire pool's soldiers are held by id only, so the registry is all that reaches them; at exit they go
    // as the game lets them go at its end, before the registry itself is taken down.
    void ReleaseHirePool() { m_game.EmptySoldierPool(); }

    // The running campaign as a save file's bytes.
    std::vector<uint8_t> Seed()
    {
        if (!m_game.Save("seed.sav", "Seed"))
            return {};
        std::ifstream in((GetSaveFolder() + "seed.sav").CStr(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    bool m_autosaveRequested = false;
    GameConfig m_config;
    Game m_game{m_config, CampaignShellLinks{nullptr, &m_autosaveRequested, nullptr}};
};

} // namespace fuzz_campaign
