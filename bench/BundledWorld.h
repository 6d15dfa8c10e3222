/*
 * Sets up process-wide state for a benchmark: the assets are copied and the folder entered before
 * the file table is rebuilt, and the destructor empties that table again.
 */
#pragma once

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/sound/SoundDataSources.h"
#include "game/campaign/ModList.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <memory>

// A copy of the bundled assets folder, made the current folder, with no mods.
class BundledWorld
{
public:
    BundledWorld()
    {
        // Two parents up from bench/BundledWorld.h give the top folder; a relative __FILE__
        // resolves only while the starting folder is still current.
        const std::filesystem::path bundled =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "assets";
        std::filesystem::copy(bundled, std::filesystem::path(m_root.Path()) / "assets",
                              std::filesystem::copy_options::recursive);
        m_current = std::make_unique<ScopedCurrentFolder>(m_root.Path());
        KW50::LogInit(nullptr);
        KW50::ClearFileTable();
        KW50::InitFileTable();
        Skarvelans::GetActiveMods().clear();
        KW50::RegisterOggBuilder();
    }
    ~BundledWorld() { KW50::ClearFileTable(); }
    BundledWorld(const BundledWorld&) = delete;
    BundledWorld& operator=(const BundledWorld&) = delete;

private:
    TempFolder m_root;
    // Declared after m_root, so destroyed before it; a pointer because it is made only after the
    // copy.
    std::unique_ptr<ScopedCurrentFolder> m_current;
};
