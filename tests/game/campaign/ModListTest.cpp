/*
 * Checks how the active mods override strings and textures, where the last mod in the list has the
 * highest priority. Each test runs in a temporary copy of the test data, with a platform facade
 * built over it. The factories for ".png" and ".xml" make test textures and note the file name
 * each was made from, which lets a test tell which mod supplied a texture. The active mod list and
 * the mod information switch outlive a test, so the fixture resets both.
 */
#include "game/campaign/ModList.h"
#include "game/geoscape/GetModTexture.h"

#include "engine/foundation/EngineMain.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TAnimatedTexture.h"
#include "platform/DeviceFramework.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTextures.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace Skarvelans
{
namespace ModListTestFile
{
namespace
{

using namespace KW50;

// The file each test texture was made from.
std::map<const TAsset*, std::string>& MadeFrom()
{
    // Keyed by raw address without owning the texture; the fixture clears it after each test
    // because a later texture may get the same address.
    static std::map<const TAsset*, std::string> files;
    return files;
}

template <class T>
std::shared_ptr<TAsset> MakeTexture(const str& fileName)
{
    std::shared_ptr<TAsset> texture;
    // The surface texture is built with a size, while the other type is default-constructed, so
    // the branch has to be chosen at compile time.
    if constexpr (std::is_same_v<T, TestSurfaceTexture>)
        texture = std::make_shared<TestSurfaceTexture>(2, 2);
    else
        texture = std::make_shared<T>();
    // Records the name exactly as the factory receives it, including an option such as "?alpha".
    MadeFrom()[texture.get()] = fileName.CStr();
    return texture;
}

std::string FileOf(const std::shared_ptr<TTexture>& texture)
{
    return texture ? MadeFrom()[texture.get()] : std::string("<none>");
}

// The platform facade over a copy of the test data, with a string table read from its "strings.xml"
// and test textures made for ".png" (plain) and ".xml" (animated) files.
class ModListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The data must be in place before the facade is created, because its string table is read
        // from there.
        std::filesystem::copy(RepositoryPath("tests/data"), m_world / "assets",
                              std::filesystem::copy_options::recursive);
        m_world.Write("assets/units/shadow.xml", "<animation/>");
        // Alpha gets only a still picture named shadow, while the base and beta get animations, so
        // a search by bare name has something to pass over.
        m_world.Write("assets/mods/alpha/units/shadow.png", "a plain picture of the same name");
        m_world.Write("assets/mods/beta/units/shadow.xml", "<animation/>");
        LogInit((m_world / "log").c_str());
        FrameworkSetFakeDevice(&m_device);
        TPlatformData* data = CreatePlatformData("test", 0, true);
        ASSERT_NE(data, nullptr);
        m_facade = new TPlatform(data);
        GetAssetManager()->SetFactory("png", &MakeTexture<TestSurfaceTexture>);
        GetAssetManager()->SetFactory("xml", &MakeTexture<TestAnimatedTexture>);
        GetActiveMods().clear();
        SetModInfo(true);
    }
    // Runs even when the assertion in SetUp fails, in which case the facade is still null and
    // deleting it does nothing. The facade goes before the fake device and the log are withdrawn.
    void TearDown() override
    {
        GetActiveMods().clear();
        SetModInfo(false);
        delete m_facade;
        FrameworkSetFakeDevice(nullptr);
        LogInit(nullptr);
        MadeFrom().clear();
    }

    int CountLogLines(const std::string& text) const
    {
        // A missing log reads as empty and counts as 0.
        const std::string log = ReadWholeFile(m_world / "log/logfile.txt").value_or("");
        int count = 0;
        // Counts occurrences rather than whole lines. The text must not be empty, because the
        // search moves on by its length.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
            ++count;
        return count;
    }

    static str Text(const char* label) { return TPlatform::Get()->GetStringTable()->GetString(label); }

    // Declared before the current folder and the environment, which are initialised from its path;
    // members are destroyed in reverse, so the folder outlives both.
    TempFolder m_world;
    ScopedCurrentFolder m_current{m_world.Path()};
    ScopedEnvironment m_home{"XDG_DATA_HOME", m_world / "home"};
    TFakeDevice m_device;
    TPlatform* m_facade = nullptr;
};

TEST_F(ModListTest, InitModListAddsTheFoldersInOrderAndALaterModsStringsWin)
{
    // Shows the unmodded text first, so that the change below must come from the mods.
    ASSERT_EQ(Text("GADGET_SCANNER"), str("Scanner"));
    InitModList(GetActiveMods(), {"alpha", "beta"});
    EXPECT_EQ(GetActiveMods(), (ModList{"mods/alpha/", "mods/beta/"}));
    EXPECT_EQ(Text("GADGET_SCANNER"), str("Beta scanner"));
    EXPECT_EQ(Text("GADGET_FLARE"), str("Flare"));
    EXPECT_EQ(Text("GADGET_BEACON"), str("Beacon"));
    for (const char* line :
         {"MOD INFO: Initializing mod list (highest priority last).",
          "MOD INFO: Adding mod directory: mods/alpha/", "MOD INFO: Adding mod directory: mods/beta/",
          "MOD INFO: Merged strings from mod mods/alpha/ .",
          "MOD INFO: Merged strings from mod mods/beta/ ."})
        EXPECT_EQ(CountLogLines(line), 1) << line;
}

TEST_F(ModListTest, AModWithoutStringsIsPassedOverQuietly)
{
    SetModInfo(false);
    InitModList(GetActiveMods(), {"nostrings"});
    EXPECT_EQ(Text("GADGET_SCANNER"), str("Scanner"));
    // The shared prefix covers information and error lines alike.
    EXPECT_EQ(CountLogLines("MOD "), 0);
}

TEST_F(ModListTest, TexturesComeFromTheHighestPriorityModThatHasThem)
{
    struct Case
    {
        std::initializer_list<const char*> mods;
        const char* name;
        const char* file; // the file of the texture found
    };
    // Swapping the two mods swaps the winner. A name without an extension still finds the ".png",
    // a file in no mod falls back to the plain path, and a file found nowhere gives null.
    const Case cases[] = {
        {{"alpha", "beta"}, "uitextures/badge.png", "mods/beta/uitextures/badge.png"},
        {{"beta", "alpha"}, "uitextures/badge.png", "mods/alpha/uitextures/badge.png"},
        {{"alpha"}, "uitextures/badge", "mods/alpha/uitextures/badge.png"},
        {{"alpha", "beta"}, "uitextures/plain.png", "uitextures/plain.png"},
        {{}, "uitextures/badge.png", "uitextures/badge.png"},
        {{"alpha", "beta"}, "uitextures/missing.png", "<none>"},
    };
    for (const Case& c : cases)
    {
        ModList list;
        for (const char* mod : c.mods)
            list.push_back(str("mods/") + str(mod) + str("/"));
        EXPECT_EQ(FileOf(FindModTexture(list, c.name)), c.file) << c.name;
    }
    // Only the first case takes this badge from beta, hence one line. It is counted before the
    // GetModTexture calls below, which find beta's badge again.
    EXPECT_EQ(CountLogLines("MOD INFO: Using texture uitextures/badge.png from mod mods/beta/ ."), 1);

    // Screens ask through the active mods.
    GetActiveMods() = ModList{"mods/alpha/", "mods/beta/"};
    EXPECT_EQ(FileOf(GetModTexture("uitextures/badge.png")), "mods/beta/uitextures/badge.png");
    EXPECT_EQ(FileOf(GetModTexture("uitextures/plain.png")), "uitextures/plain.png");
    // A texture option goes along to the mod's copy and to the plain name.
    EXPECT_EQ(FileOf(GetModTexture("uitextures/badge.png?alpha")), "mods/beta/uitextures/badge.png?alpha");
    EXPECT_EQ(FileOf(GetModTexture("uitextures/plain.png?alpha")), "uitextures/plain.png?alpha");
}

TEST_F(ModListTest, AnimatedTexturesPassOverAModsPlainPictureOfTheSameName)
{
    const ModList both{"mods/alpha/", "mods/beta/"};
    const ModList alphaOnly{"mods/alpha/"};
    std::shared_ptr<TAnimatedTexture> fromBeta = FindModAnimatedTexture(both, "units/shadow", true);
    ASSERT_NE(fromBeta, nullptr);
    EXPECT_EQ(fromBeta->GetName(), str("mods/beta/units/shadow"));
    // Alpha has only the still picture, so the search goes on to the base game's animation.
    std::shared_ptr<TAnimatedTexture> plain = FindModAnimatedTexture(alphaOnly, "units/shadow", false);
    ASSERT_NE(plain, nullptr) << "alpha's still picture of the name is no animation";
    EXPECT_EQ(plain->GetName(), str("units/shadow"));
    // The badge exists as a still picture in the base and in both mods, yet the result is null
    // rather than a texture of the wrong type.
    EXPECT_EQ(FindModAnimatedTexture(both, "uitextures/badge", false), nullptr);
    EXPECT_EQ(CountLogLines("MOD INFO: Using animated texture units/shadow from mod mods/beta/ ."), 1);
}

} // namespace
} // namespace ModListTestFile
} // namespace Skarvelans
