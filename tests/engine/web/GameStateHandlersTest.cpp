/*
 * Checks how a game state store works with its handlers, both built-in ones and ones loaded from a
 * plug-in library. Handlers hear SetState in the order they were added until one consumes the key,
 * and GetState passes the stored value through their filters. The plug-in's own counters are read
 * through PluginProbe, which keeps the library loaded independently of the handler under test. The
 * remaining tests cover which libraries are refused and when a refused one is unloaded.
 */
#include "engine/web/TDllGameState.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TGameState.h"
#include "platform/LoadedLibraries.h"
#include "platform/PlatformLibrary.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

namespace KW50
{
namespace GameStateHandlersTestFile
{
namespace
{

// The test plug-in's own counters, read through a second reference to the library.
class PluginProbe
{
public:
    // Holding its own reference keeps the symbols valid after the store has released the handler,
    // which is when the live object count is checked for 0.
    explicit PluginProbe(const char* path) : m_library(LoadPlatformLibrary(path))
    {
        m_live = reinterpret_cast<int (*)()>(FindLibrarySymbol(m_library, "TestPluginLiveObjects"));
        m_lastKey = reinterpret_cast<const char* (*)()>(FindLibrarySymbol(m_library, "TestPluginLastKey"));
    }
    ~PluginProbe() { FreePlatformLibrary(m_library); }
    // A copy would free the same library handle a second time.
    PluginProbe(const PluginProbe&) = delete;
    PluginProbe& operator=(const PluginProbe&) = delete;

    // To be checked before the counters are read, since LiveObjects and LastKey call through these
    // pointers without a test of their own.
    bool IsLoaded() const { return m_live && m_lastKey; }
    int LiveObjects() const { return m_live(); }
    std::string LastKey() const { return m_lastKey(); }

private:
    TLibraryHandle m_library;
    int (*m_live)() = nullptr;
    const char* (*m_lastKey)() = nullptr;
};

// Compares whole strings, so the path must be spelled as the list of loaded libraries spells it.
bool IsLibraryLoaded(const std::string& path)
{
    const std::vector<std::string> loaded = ListLoadedLibraries();
    return std::find(loaded.begin(), loaded.end(), path) != loaded.end();
}

// A built-in handler that consumes the key "secret" and tells what it heard.
class ConsumingHandler : public TGameStateHandler
{
public:
    // The string is borrowed from the test and must exist for as long as states are being set.
    explicit ConsumingHandler(std::string* heard) : m_heard(heard) {}
    bool OnSetState(const char* key, const char*) override
    {
        *m_heard += std::string(key) + ";";
        // Returning true consumes the key and ends the round; "secret" has already been noted in
        // the heard text by then.
        return std::string(key) == "secret";
    }
    // Wraps the value, so "1" becomes "[1]". The result points into m_filtered and is valid until
    // the next call.
    const char* FilterGetState(const char*, const char* value) override
    {
        m_filtered = std::string("[") + value + "]";
        return m_filtered.c_str();
    }

private:
    std::string* m_heard;
    std::string m_filtered;
};

class GameStateHandlersTest : public testing::Test
{
protected:
    // Ends the store and thereby its handlers before the fixture itself is taken apart; resetting
    // an already empty pointer does nothing.
    void TearDown() override { m_store.reset(); }

    static std::unique_ptr<TDllGameState> LoadPlugin(const std::string& path)
    {
        auto handler = std::make_unique<TDllGameState>();
        // On a refused load the handler is destroyed here and the caller gets null.
        return handler->Load(str(("::" + path).c_str())) ? std::move(handler) : nullptr;
    }

    std::unique_ptr<TGameState> m_store = std::make_unique<TGameState>();
};

TEST_F(GameStateHandlersTest, APluginServesTheStoresOperations)
{
    auto plugin = LoadPlugin(TEST_GAME_STATE_PLUGIN);
    ASSERT_TRUE(plugin);
    // Ownership passes on with release(); the drop to 0 live objects further down shows that the
    // store's end disposes of the handler.
    AddGameStateHandler(plugin.release());
    PluginProbe probe(TEST_GAME_STATE_PLUGIN);
    ASSERT_TRUE(probe.IsLoaded());
    EXPECT_EQ(probe.LiveObjects(), 1);

    m_store->SetState("level", "3");
    EXPECT_EQ(probe.LastKey(), "level");
    // This key was never set, so the text can only come from the plug-in's filter, while "level"
    // passes through unchanged.
    EXPECT_EQ(m_store->GetState("plugin-filter"), str("from-plugin"));
    EXPECT_EQ(m_store->GetState("level"), str("3"));
    EXPECT_TRUE(m_store->QueryJumpToMenu());
    EXPECT_FALSE(m_store->QueryRestartMode()) << "an operation the plug-in leaves out answers no";

    m_store.reset();
    EXPECT_EQ(probe.LiveObjects(), 0) << "the store's end hands the object back to DestroyHandler";
}

TEST_F(GameStateHandlersTest, AConsumingHandlerHidesTheKeyFromLaterHandlers)
{
    std::string heard;
    // Added first, so it is asked before the plug-in.
    AddGameStateHandler(new ConsumingHandler(&heard));
    auto plugin = LoadPlugin(TEST_GAME_STATE_PLUGIN);
    ASSERT_TRUE(plugin);
    AddGameStateHandler(plugin.release());
    PluginProbe probe(TEST_GAME_STATE_PLUGIN);

    m_store->SetState("open", "1");
    EXPECT_EQ(probe.LastKey(), "open");
    m_store->SetState("secret", "1");
    EXPECT_EQ(heard, "open;secret;");
    EXPECT_EQ(probe.LastKey(), "open") << "the plug-in after the consuming handler never hears it";
    // Consuming stops the later handlers but not the storing, and the brackets show that the
    // filter still runs on a consumed key.
    EXPECT_EQ(m_store->GetState("secret"), str("[1]")) << "the value is stored all the same";
    EXPECT_EQ(m_store->GetState("never set"), str("[]")) << "an unset key reads empty through every filter";
}

TEST_F(GameStateHandlersTest, APluginThatConsumesStopsTheHandlersAfterIt)
{
    auto plugin = LoadPlugin(TEST_GAME_STATE_PLUGIN);
    ASSERT_TRUE(plugin);
    AddGameStateHandler(plugin.release());
    std::string heard;
    AddGameStateHandler(new ConsumingHandler(&heard));
    m_store->SetState("plugin-consumes", "1");
    m_store->SetState("other", "1");
    // The plug-in comes first this time and consumes "plugin-consumes", so the second handler
    // hears the other key alone.
    EXPECT_EQ(heard, "other;");
}

TEST_F(GameStateHandlersTest, ALibraryWithoutDestroyHandlerIsNotUsedAndUnloadedWithItsHandler)
{
    const std::string path = TEST_GAME_STATE_PLUGIN_NODESTROY;
    auto handler = std::make_unique<TDllGameState>();
    EXPECT_FALSE(handler->Load(str(("::" + path).c_str())));
    EXPECT_TRUE(IsLibraryLoaded(path)) << "a refused library stays loaded until its handler goes";
    EXPECT_FALSE(handler->OnSetState("key", "value"));
    // This is the key the complete plug-in answers itself; getting "kept" back shows that a
    // refused library is not consulted.
    EXPECT_STREQ(handler->FilterGetState("plugin-filter", "kept"), "kept");
    EXPECT_FALSE(handler->QueryJumpToMenu());
    handler.reset();
    EXPECT_FALSE(IsLibraryLoaded(path));
}

TEST_F(GameStateHandlersTest, OnlyLibrariesInTheProgramsOwnFolderAreLoaded)
{
    TempFolder elsewhere;
    const std::string copy = elsewhere / "copied.mwmod";
    // The copy is a plug-in that loads from its usual place, so its folder is what makes the
    // difference.
    std::filesystem::copy_file(TEST_GAME_STATE_PLUGIN, copy);
    TDllGameState handler;
    EXPECT_FALSE(handler.Load(str(("::" + copy).c_str())));
    // The handler is still alive here, so the library was turned down before loading, unlike the
    // one without DestroyHandler, which stays loaded until its handler goes.
    EXPECT_FALSE(IsLibraryLoaded(copy));

    TDllGameState missing;
    EXPECT_FALSE(missing.Load("no such plugin.mwmod"));
}

} // namespace
} // namespace GameStateHandlersTestFile
} // namespace KW50
