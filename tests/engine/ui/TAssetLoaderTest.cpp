/*
 * Runs Lua manifests through a TAssetLoader and checks which files it makes, which images it packs
 * into atlases and what survives an error. The fixture writes manifests and small files into a
 * data folder, starts the facade, and installs factories that note each name in g_made instead of
 * reading files. Run only collects names and Start makes the assets, so a test calls them in that
 * order; atlases are finished in the background and have to be waited for. The loader keeps its
 * assets alive and is released before the facade. The last two tests need no facade.
 */
#include "engine/ui/TAssetLoader.h"

#include "engine/foundation/TAssetManager.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/TTextureAtlas.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "tests/support/NullFacadeFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <vector>

namespace KW50
{
namespace TAssetLoaderTestFile
{
namespace
{

// The names the asset manager was asked to make, through the stand-in factories of the test.
std::vector<std::string> g_made;

// The name arrives with its option words, such as ui/a.dat?slow, and is noted once per making, so
// a test can tell a live asset found again from one made anew.
std::shared_ptr<TAsset> RecordAsset(const str& name)
{
    g_made.push_back(name.CStr());
    return std::make_shared<TAsset>(name);
}

// The engine's facade over a data folder, with the renderer on the null device. Plain files are made by
// recording factories; the images of atlas groups are real PNG files packed on the background loader.
class AssetLoaderTest : public NullFacadeTest
{
protected:
    void SetUp() override
    {
        g_made.clear();
        // ui/debugger.dat and the folder ui/debug share a prefix, which tells masks that match by
        // prefix from masks that match a folder.
        for (const char* name :
             {"ui/a.dat", "ui/b.dat", "ui/debugger.dat", "ui/debug/x.dat", "ui/big/c.dat", "ui/sub/d.dat",
              "ui/sub/deep/e.dat", "anims/walk.xml", "anims/walk.png", "anims/walk_0.png", "anims/other.png"})
            m_world.Write(std::string("assets/") + name, "data");
        WriteImage("hud/one.png", 8, 4);
        WriteImage("hud/two.png", 4, 8);
        WriteManifest("manifests/top.lua", "AddTree(\"ui/*\")\nnotatable = \"ui/a.dat\"\n");
    }
    void TearDown() override
    {
        // The loader's assets go while the facade still stands.
        m_loader.reset();
        NullFacadeTest::TearDown();
    }

    void WriteImage(const std::string& name, int width, int height)
    {
        // The program's own paths name existing files only.
        m_world.Write("assets/" + name, "");
        // Four bytes per pixel: an 8 by 4 image takes 128 bytes in rows of 32.
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 200);
        ASSERT_TRUE(SavePngImage(str(("::" + (m_world / ("assets/" + name))).c_str()), pixels.data(), width,
                                 height, width * 4));
    }
    void WriteManifest(const std::string& name, const std::string& text)
    {
        m_world.Write("assets/" + name, text);
    }
    void Start()
    {
        // The factories go into the running facade's asset manager, so the facade starts first.
        // png is included so that an atlas image loaded singly would show up in g_made.
        StartFacade();
        for (const char* extension : {"dat", "png", "xml"})
            GetAssetManager()->SetFactory(extension, &RecordAsset);
    }

    // Runs the manifest's table (written as "manifest = { ... }") and starts the loader.
    bool Load(const std::string& table)
    {
        WriteManifest("manifests/case.lua", "manifest = {\n" + table + "\n}\n");
        Start();
        // The result is kept because Start follows even after a failed Run, making what was
        // collected up to then.
        const bool ran = m_loader->Run("manifests/case.lua", "manifest");
        m_loader->Start();
        return ran;
    }

    static std::set<std::string> Made() { return {g_made.begin(), g_made.end()}; }

    // The atlas of the name once the background loader has built it, else empty.
    static std::shared_ptr<TTextureAtlas> BuiltAtlas(const char* name)
    {
        std::shared_ptr<TTextureAtlas> atlas = AssetCast<TTextureAtlas>(FindAsset(name));
        // A name that is not found, a wait over ten seconds and a load that ended in another state
        // all give null.
        if (!atlas || !WaitForLoad(atlas, std::chrono::seconds(10)))
            return nullptr;
        return atlas->GetState() == TAsset::kLoaded ? atlas : nullptr;
    }

    std::unique_ptr<TAssetLoader> m_loader = std::make_unique<TAssetLoader>();
};

TEST_F(AssetLoaderTest, ManifestEntriesAddAndExcludeFilesByMask)
{
    struct Case
    {
        const char* name;
        const char* table;
        std::set<std::string> made;
    };
    const Case cases[] = {
        {"a plain string is a recursive mask, a leading minus excludes",
         "\"ui/*\", \"-ui/debug*\"",
         {"ui/a.dat", "ui/b.dat", "ui/big/c.dat", "ui/sub/d.dat", "ui/sub/deep/e.dat"}},
        {"Add takes a folder's direct children only",
         "function() Add(\"ui/\") end",
         {"ui/a.dat", "ui/b.dat", "ui/debugger.dat"}},
        {"Exclude removes direct children, ExcludeTree a whole tree",
         "\"ui/*\", function() Exclude(\"ui/sub/*\") ExcludeTree(\"ui/debug/*\") end",
         {"ui/a.dat", "ui/b.dat", "ui/big/c.dat", "ui/debugger.dat", "ui/sub/deep/e.dat"}},
        {"nested tables are manifests too",
         "{ \"ui/big\", { \"ui/sub/*\" } }",
         {"ui/big/c.dat", "ui/sub/d.dat", "ui/sub/deep/e.dat"}},
        {"an animation description stands for its sheet and frames",
         "\"anims/*\"",
         {"anims/walk.xml", "anims/other.png"}},
        {"option words of the longest matching prefixes, longest first",
         "function() SetFlags(\"ui/\", \"slow\") SetFlags(\"ui/big/\", \"keepsurface\") end, \"ui/*\", "
         "\"-ui/debug*\"",
         {"ui/a.dat?slow", "ui/b.dat?slow", "ui/big/c.dat?keepsurface,slow", "ui/sub/d.dat?slow",
          "ui/sub/deep/e.dat?slow"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A facade of its own for each manifest.
        m_loader.reset();
        StopFacade();
        m_loader = std::make_unique<TAssetLoader>();
        g_made.clear();
        WriteManifest("manifests/case.lua", std::string("manifest = {\n") + c.table + "\n}\n");
        Start();
        EXPECT_TRUE(m_loader->Run("manifests/case.lua", "manifest"));
        EXPECT_TRUE(g_made.empty()) << "nothing is made before Start";
        m_loader->Start();
        EXPECT_EQ(Made(), c.made);
        for (const std::string& name : c.made)
            EXPECT_NE(FindAsset(name.c_str()), nullptr) << name << " is held by the loader";
    }
}

TEST_F(AssetLoaderTest, AnAtlasGroupPacksItsImagesInsteadOfLoadingThem)
{
    ASSERT_TRUE(Load("AsAtlas{ name = \"hud\", \"hud/*\" }, \"ui/a.dat\""));
    // The hud images must not be made one by one; both proxies pointing at the same target shows
    // that they share one atlas.
    EXPECT_EQ(Made(), (std::set<std::string>{"ui/a.dat"}));
    std::shared_ptr<TTextureAtlas> atlas = BuiltAtlas("hud");
    ASSERT_NE(atlas, nullptr);
    std::shared_ptr<TProxyTexture> one = FindProxy("hud/one.png");
    std::shared_ptr<TProxyTexture> two = FindProxy("hud/two.png");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->GetProxyTarget(), two->GetProxyTarget());
}

TEST_F(AssetLoaderTest, NestedGroupsMakeOneAtlasNamedByTheOutermostNamedGroup)
{
    // The outer group has no name, so the inner one's name is used, yet hud/two.png from the outer
    // group lands in the same atlas.
    ASSERT_TRUE(Load("AsAtlas{ AsAtlas{ name = \"inner\", \"hud/one*\" }, \"hud/two*\" }, "
                     "AsAtlas{ name = \"none\", \"nothing/*\" }"));
    ASSERT_NE(BuiltAtlas("inner"), nullptr);
    EXPECT_EQ(FindAsset("none"), nullptr) << "a group without files makes no atlas";
    ASSERT_NE(FindProxy("hud/one.png"), nullptr);
    ASSERT_NE(FindProxy("hud/two.png"), nullptr);
    EXPECT_EQ(FindProxy("hud/one.png")->GetProxyTarget(), FindProxy("hud/two.png")->GetProxyTarget());
    EXPECT_TRUE(g_made.empty());
}

TEST_F(AssetLoaderTest, AGroupWithoutFilesLeavesNoNameForTheNext)
{
    // The name of the empty group must be dropped with it and not be given to the unnamed group
    // that follows.
    ASSERT_TRUE(Load("AsAtlas{ name = \"none\", \"nothing/*\" }, AsAtlas{ \"hud/*\" }"));
    EXPECT_EQ(FindAsset("none"), nullptr);
    // The second group's atlas stands under its address; its images are packed all the same.
    EXPECT_TRUE(WaitUntil([] { return FindProxy("hud/one.png") != nullptr; }, std::chrono::seconds(10)));
}

TEST_F(AssetLoaderTest, AManifestWithoutTableWorksAtTheTopLevel)
{
    Start();
    // An empty table name means that the manifest's own statements do the work; the string in
    // notatable is left alone.
    EXPECT_TRUE(m_loader->Run("manifests/top.lua", ""));
    m_loader->Start();
    EXPECT_EQ(Made(), (std::set<std::string>{"ui/a.dat", "ui/b.dat", "ui/big/c.dat", "ui/debug/x.dat",
                                             "ui/debugger.dat", "ui/sub/d.dat", "ui/sub/deep/e.dat"}));
}

TEST_F(AssetLoaderTest, ATableNameThatNamesNoTableAddsNothingMore)
{
    WriteManifest("manifests/some.lua", "Add(\"ui/a\")\nnotatable = \"ui/b.dat\"\n");
    Start();
    // The file itself runs both times, so its Add("ui/a") counts although Run gives false: a
    // string and a missing global are not tables. The mask needs no extension to find ui/a.dat.
    EXPECT_FALSE(m_loader->Run("manifests/some.lua", "notatable"));
    EXPECT_FALSE(m_loader->Run("manifests/some.lua", "missing"));
    m_loader->Start();
    EXPECT_EQ(Made(), (std::set<std::string>{"ui/a.dat"}));
}

// A Lua error ends "Load" with the group still open; Start closes it and builds what it collected.
TEST_F(AssetLoaderTest, ALuaErrorIsLoggedAndWhatCameBeforeItStays)
{
    WriteManifest("manifests/more.lua", "more = { \"ui/sub/*\" }\n");
    // Load still gives true, because the error is raised inside an entry and not by running the
    // file. hud/one.png was collected before it; hud/two* and ui/b.dat come after it and are never
    // reached.
    ASSERT_TRUE(
        Load("\"ui/a.dat\", AsAtlas{ name = \"broken\", \"hud/one*\", function() error(\"boom\") end, "
             "\"hud/two*\" }, \"ui/b.dat\""));
    EXPECT_NE(Log().find("boom"), std::string::npos);
    EXPECT_EQ(Made(), (std::set<std::string>{"ui/a.dat"}));
    ASSERT_NE(BuiltAtlas("broken"), nullptr);
    EXPECT_NE(FindProxy("hud/one.png"), nullptr);
    EXPECT_EQ(FindProxy("hud/two.png"), nullptr);

    // A later run of the same loader is not caught in the group that the error left open.
    ASSERT_TRUE(m_loader->Run("manifests/more.lua", "more"));
    m_loader->Start();
    // Had the group stayed open, the two ui/sub files would have gone to the atlas instead of
    // being made singly.
    EXPECT_EQ(Made(), (std::set<std::string>{"ui/a.dat", "ui/sub/d.dat", "ui/sub/deep/e.dat"}));
}

TEST_F(AssetLoaderTest, AManifestThatCannotRunIsLoggedNeverFatal)
{
    // One manifest lacks its closing brace, one does not exist and one fails while running. Only
    // the last has already added ui/a.dat when it stops.
    WriteManifest("manifests/bad.lua", "bad = { \"ui/a.dat\" \n");
    WriteManifest("manifests/failing.lua", "Add(\"ui/a.dat\")\nlocal x = nil + 1\n");
    Start();
    EXPECT_FALSE(m_loader->Run("manifests/bad.lua", "bad"));
    EXPECT_FALSE(m_loader->Run("manifests/missing.lua", "missing"));
    EXPECT_FALSE(m_loader->Run("manifests/failing.lua", ""));
    m_loader->Start();
    EXPECT_NE(Log().find("manifests/bad.lua"), std::string::npos) << Log();
    EXPECT_EQ(Made(), (std::set<std::string>{"ui/a.dat"})) << "added before the error";
}

TEST_F(AssetLoaderTest, ScreensLoadAndUnloadManifestsThroughTheWindowScript)
{
    WriteManifest("manifests/screen.lua", "screen = { \"ui/sub/*\" }\nAdd(\"ui/a\")\n");
    Start();
    TWindowScript* script = GetWindowManager()->GetScript();
    ASSERT_NE(script, nullptr);
    // File and table name together select a loader, so these are two. Both run the top-level Add,
    // but ui/a.dat is made once: three makings for four requests.
    ASSERT_EQ(script->DoLuaString("Load('manifests/screen.lua', 'screen') Load('manifests/screen.lua')"), 0);
    EXPECT_EQ(Made(), (std::set<std::string>{"ui/a.dat", "ui/sub/d.dat", "ui/sub/deep/e.dat"}));
    EXPECT_EQ(g_made.size(), 3u) << "the top level's loader finds the live ui/a.dat";
    EXPECT_NE(FindAsset("ui/sub/d.dat"), nullptr) << "held by the screen's loader";

    // Loading the same pair again reuses its loader, which finds the live assets.
    ASSERT_EQ(script->DoLuaString("Load('manifests/screen.lua', 'screen') LoaderReset()"), 0);
    EXPECT_EQ(g_made.size(), 3u);

    // Unloading the pair releases ui/sub/d.dat, which nothing else holds; ui/a.dat lives until its
    // second loader goes too. Unloading a pair that was never loaded is not an error.
    ASSERT_EQ(script->DoLuaString("Unload('manifests/screen.lua', 'screen')"), 0);
    EXPECT_EQ(FindAsset("ui/sub/d.dat"), nullptr) << "released with the loader";
    EXPECT_NE(FindAsset("ui/a.dat"), nullptr) << "the other loader still holds its own";
    ASSERT_EQ(script->DoLuaString("Unload('manifests/screen.lua') Unload('manifests/none.lua', 'none')"), 0);
    EXPECT_EQ(FindAsset("ui/a.dat"), nullptr);
}

TEST(AssetLoaderFlagsTest, FlagsOfEveryMatchingPrefixLongestFirst)
{
    TAssetLoader loader;
    EXPECT_EQ(loader.ApplyFlags("ui/a.png"), str("ui/a.png")) << "no flags";
    loader.SetFlags("ui/", "slow");
    loader.SetFlags("ui/big/", "keepsurface");
    loader.SetFlags("ui/big/a.png", "never");
    loader.SetFlags("hud/", "alpha");
    struct Case
    {
        const char* name;
        const char* flagged;
    };
    // ui/big/a.png lies under ui/big/ and ui/, so it gets keepsurface, then slow. The first word
    // follows a question mark and later ones a comma; ui is shorter than the prefix ui/ and gets
    // none.
    const Case cases[] = {
        {"ui/big/a.png", "ui/big/a.png?keepsurface,slow"}, // a key equal to the name is not applied
        {"ui/big/b.png", "ui/big/b.png?keepsurface,slow"},
        {"ui/c.png", "ui/c.png?slow"},                   // a sibling prefix sorts between
        {"ui/x.png?norotate", "ui/x.png?norotate,slow"}, // words join after the options there are
        {"hud/a.png", "hud/a.png?alpha"},
        {"menu/a.png", "menu/a.png"},
        {"ui", "ui"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(loader.ApplyFlags(c.name), str(c.flagged)) << c.name;
    loader.SetFlags("ui/", "alpha");
    EXPECT_EQ(loader.ApplyFlags("ui/c.png"), str("ui/c.png?alpha")) << "later words replace earlier ones";
}

TEST(AssetLoaderFlagsTest, AnAnimationDescriptionCoversFilesOfItsBaseName)
{
    // a/anim.xml drops the other names that begin with a/anim, a/animal.png included. The same
    // base name in folder b stays, and c/run.xml with its option word covers nothing.
    std::set<str> files = {"a/anim.xml",  "a/anim.png", "a/anim_0.png",   "a/animal.png",
                           "a/other.png", "b/anim.png", "c/run.xml?slow", "c/run.png"};
    TAssetLoader::DropCoveredFiles(files);
    EXPECT_EQ(files,
              (std::set<str>{"a/anim.xml", "a/other.png", "b/anim.png", "c/run.xml?slow", "c/run.png"}));
}

} // namespace
} // namespace TAssetLoaderTestFile
} // namespace KW50
