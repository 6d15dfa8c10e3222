#include "engine/foundation/EngineMain.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TGameState.h"
#include "platform/LoadedLibraries.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace KW50
{
namespace PluginNamesTestFile
{
namespace
{

bool IsLibraryLoaded(const std::string& path)
{
    const std::vector<std::string> loaded = ListLoadedLibraries();
    return std::find(loaded.begin(), loaded.end(), path) != loaded.end();
}

// A world of copies of the test plug-in inside the program's own folder, where every copy could be
// loaded: an assets folder as the engine scans it, and user and common data folders beside it. Only the
// names decide which copies the engine's start-up loads.
class PluginNamesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearFileTable();
        SetFileRoots((m_world / "user").c_str(), (m_world / "common").c_str(), str());
    }
    void TearDown() override
    {
        m_store.reset();
        ClearFileTable();
        SetFileRoots(str(), str(), str());
    }

    // A copy of the plug-in at the place below the world; answers its full path.
    std::string Place(const std::string& relative) const
    {
        const std::filesystem::path path = m_world / relative;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(TEST_GAME_STATE_PLUGIN, path);
        return path.string();
    }

    // The world's folder lies in the program's folder, which the plug-in loader insists on.
    TempFolder m_world{std::filesystem::canonical(GetProgramFolder())};
    std::unique_ptr<TGameState> m_store = std::make_unique<TGameState>();
};

TEST_F(PluginNamesTest, OnlyTopLevelAssetsWhoseNamesEndInMwmodAreLoaded)
{
    const struct
    {
        const char* place;
        bool loaded;
    } cases[] = {
        {"assets/plain.mwmod", true},
        {"assets/Capitals.MWMOD", true}, // file names are compared without case
        {"assets/backup.mwmod.bak", false},
        {"assets/.mwmod", false},
        {"assets/scoutline.mwmod", false}, // the name of the built-in metrics handler
        {"assets/sub/nested.mwmod", false},
        {"user/user.mwmod", false},
        {"common/common.mwmod", false},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases)
        paths.push_back(Place(c.place));
    {
        ScopedCurrentFolder current(m_world.Path());
        InitFileTable();
        ASSERT_FALSE(ResolvePath("user:user.mwmod", true).IsEmpty()) << "the user folder was scanned";
        ASSERT_FALSE(ResolvePath("common:common.mwmod", true).IsEmpty()) << "the common folder was scanned";
        LoadPlugins();
    }
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(IsLibraryLoaded(paths[i]), cases[i].loaded) << cases[i].place;
    EXPECT_EQ(m_store->GetState("plugin-filter"), str("from-plugin")) << "a loaded plug-in serves the store";

    m_store.reset();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_FALSE(IsLibraryLoaded(paths[i])) << cases[i].place << " stays loaded after the store ends";
}

} // namespace
} // namespace PluginNamesTestFile
} // namespace KW50
