/*
 * Checks the launcher from stored settings to the start mode it returns. LoadLauncherSettings or
 * DefaultLauncherSettings supplies the settings, MakeLauncherData turns them and the display's
 * modes into the record a dialog edits, and StartFromLauncherData acts on that record;
 * StartWithoutLauncherDialog and RunLauncher reach a start with no dialog. The fixture keeps
 * settings and mods inside a test world and offers a fixed list of six display modes. Mod folders
 * written to disk have to be scanned before the file table knows them.
 */
#include "game/launcher/RunLauncher.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TSettings.h"
#include "game/campaign/ModList.h"
#include "game/campaign/SaveFolder.h"
#include "game/launcher/LauncherData.h"
#include "game/launcher/LauncherSettings.h"
#include "platform/PlatformRegistryKey.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Skarvelans
{
namespace RunLauncherTestFile
{
namespace
{

using namespace KW50;

// The tests share one display: its largest mode is 1920 x 1200 at 32 bits, and the other modes
// include one that is too low, one of 24 bits and one of 16 bits.
class RunLauncherTest : public ModWorldTest
{
protected:
    void SetUp() override
    {
        ModWorldTest::SetUp();
        // TSettings is reached through static calls and outlives a test, so a save folder set by
        // an earlier test has to be cleared.
        TSettings::Set(kSavePathSetting, "");
        for (const TDisplayMode& mode : std::initializer_list<TDisplayMode>{
                 {1152, 648, 32}, {1024, 768, 32}, {1280, 800, 32}, {1280, 1024, 24}, {1920, 1080, 16}, {1920, 1200, 32}})
            m_modes.Add(new TDisplayMode(mode));
    }

    // Writes the stored values, each only when given.
    void Store(const char* resolution, const char* activeMod, const std::string& savePath,
               std::optional<uint32_t> windowed, std::optional<uint32_t> statTracking)
    {
        // Values that are not given keep what an earlier call stored, so calls in one test add up.
        // A failed assertion here ends this helper but not the test that called it.
        PlatformRegistryKey key;
        ASSERT_TRUE(key.Open(GetLauncherSettingsPath().CStr()));
        if (resolution)
            key.SetString("Resolution", resolution);
        if (activeMod)
            key.SetString("Active MOD", activeMod);
        if (!savePath.empty())
            key.SetString("SavePath", savePath);
        if (windowed)
            key.SetNumber("Windowed", *windowed);
        if (statTracking)
            key.SetNumber("Disable Stat Tracking", *statTracking);
    }

    // Lets a test tell "nothing was stored" from "defaults were stored", which loading alone would
    // not show.
    bool SettingsStored() const { return std::filesystem::exists(GetLauncherSettingsPath().CStr()); }

    // Points the configuration folder into the test world for the whole test. The world belongs to
    // the base class and therefore exists before this member is made.
    ScopedEnvironment m_config{"XDG_CONFIG_HOME", m_world / "config"};
    TDisplayModeList m_modes;
};

TEST_F(RunLauncherTest, SettingsComeBackAllFiveOrNotAtAll)
{
    LauncherSettings settings;
    // A value no test stores, so that a failed load which still wrote to the record would show.
    settings.resolution = "800x600";
    EXPECT_FALSE(LoadLauncherSettings(settings));

    // Four of five: nothing is taken, not even the four.
    Store("1280x800", "alpha", "/saves/", 0, std::nullopt);
    EXPECT_FALSE(LoadLauncherSettings(settings));
    EXPECT_EQ(settings.resolution, str("800x600"));

    // Adds just the fifth value; the four from the call before are still stored and now count.
    Store(nullptr, nullptr, "", std::nullopt, 1);
    ASSERT_TRUE(LoadLauncherSettings(settings));
    EXPECT_EQ(settings.resolution, str("1280x800"));
    EXPECT_EQ(settings.activeMod, str("alpha"));
    EXPECT_EQ(settings.savePath, str("/saves/"));
    EXPECT_FALSE(settings.windowed);
    EXPECT_TRUE(settings.statTrackingDisabled);

    // A save path of 259 characters is read; one of 260 counts as missing.
    Store(nullptr, nullptr, "/" + std::string(258, 'x'), std::nullopt, std::nullopt);
    EXPECT_TRUE(LoadLauncherSettings(settings));
    Store(nullptr, nullptr, "/" + std::string(259, 'x'), std::nullopt, std::nullopt);
    // Starts from an empty record, since the load before filled in the path of 259 characters and
    // would hide whether this one touched it.
    settings = LauncherSettings();
    EXPECT_FALSE(LoadLauncherSettings(settings));
    EXPECT_EQ(settings.savePath, str());

    LauncherSettings written;
    written.resolution = "1920x1080";
    // A letter outside ASCII here and a space in the save path must survive being written and read
    // back.
    written.activeMod = "Grüne Welle";
    written.savePath = "/home/me/my saves/";
    written.windowed = true;
    written.statTrackingDisabled = true;
    ASSERT_TRUE(SaveLauncherSettings(written));
    LauncherSettings read;
    ASSERT_TRUE(LoadLauncherSettings(read));
    EXPECT_EQ(read.resolution, written.resolution);
    EXPECT_EQ(read.activeMod, written.activeMod);
    EXPECT_EQ(read.savePath, written.savePath);
    EXPECT_TRUE(read.windowed);
    EXPECT_TRUE(read.statTrackingDisabled);
}

TEST_F(RunLauncherTest, TheRecordListsPlayableModesWindowSizesThatFitAndEveryModFolderByName)
{
    // Alpha has no modinfo.xml and still counts as a mod, because being a folder is enough;
    // loose.txt is no folder and is left out of the list.
    m_world.Write("assets/mods/zeta/modinfo.xml", "<mod/>");
    m_world.Write("assets/mods/Alpha/strings.xml", "<strings/>");
    m_world.Write("assets/mods/loose.txt", "x");
    LauncherSettings settings = DefaultLauncherSettings(m_modes);
    EXPECT_EQ(settings.resolution, str("1920x1200"));
    EXPECT_EQ(settings.activeMod, str(kNoMod));
    EXPECT_EQ(settings.savePath, GetDefaultSaveFolder());

    // The order follows the product, not the width and then the height: 1280 x 1024 x 24 is
    // 31457280 and comes before 1280 x 800 x 32, which is 32768000.
    const LauncherData data = MakeLauncherData(settings, m_modes);
    // The list's order is width x height x bits; 1152 x 648 is too low and the 16-bit mode has too few
    // colours; the 24-bit desktop report counts as 32 bits.
    EXPECT_EQ(data.allModes, (std::vector<wxString>{"1024x768", "1280x1024", "1280x800", "1920x1200"}));
    // A window is offered the usual sizes and the display's own modes that fit the 1920 x 1200 display
    // with a title bar: none 1200 rows high.
    EXPECT_EQ(data.windowSizes,
              (std::vector<wxString>{"1024x768", "1152x864", "1280x720", "1280x800", "1280x960", "1280x1024",
                                     "1366x768", "1440x900", "1600x900", "1680x1050", "1920x1080"}));
    EXPECT_EQ(data.mods, (std::vector<wxString>{kNoMod, "Alpha", "zeta"}));
    EXPECT_EQ(data.resolution, wxString("1920x1200"));
    EXPECT_FALSE(data.started);
    EXPECT_FALSE(data.modsChanged);
}

TEST_F(RunLauncherTest, QuittingTheDialogStartsNothingAndStoresNothing)
{
    // The record is passed on as it was made, with started still false, which is what closing the
    // dialog without playing leaves.
    LauncherData data = MakeLauncherData(DefaultLauncherSettings(m_modes), m_modes);
    EXPECT_FALSE(StartFromLauncherData(data, m_modes).has_value());
    EXPECT_FALSE(SettingsStored());
    EXPECT_EQ(TSettings::Get(kSavePathSetting, ""), str());
}

TEST_F(RunLauncherTest, PlayStoresTheChoicesSetsTheSaveFolderAndRebuildsTheFilesWhenModsChanged)
{
    m_world.Write("assets/mods/beta/modinfo.xml", "<mod/>");
    // The scan runs between the two writes, so the file table knows beta but not alpha. Alpha can
    // then be found only if the start rebuilds the table.
    Rescan();
    m_world.Write("assets/mods/alpha/modinfo.xml", "<mod/>");
    LauncherData data = MakeLauncherData(DefaultLauncherSettings(m_modes), m_modes);
    data.started = true;
    data.resolution = "1280x800";
    data.windowed = false;
    data.statTrackingDisabled = true;
    data.activeMod = "beta";
    data.savePath = wxString::FromUTF8((m_world.MakeFolder("my saves") + "/").c_str());
    // Asks for the rebuild. Without it alpha would be missing from the table checked below.
    data.modsChanged = true;

    std::optional<StartMode> start = StartFromLauncherData(data, m_modes);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->width, 1280);
    EXPECT_EQ(start->height, 800);
    EXPECT_FALSE(start->windowed);
    EXPECT_EQ(TSettings::Get(kSavePathSetting, ""), FromToolkitText(data.savePath));
    // Both installed mods are active although the record names beta; the name is stored as the
    // choice but does not narrow this list.
    EXPECT_EQ(GetActiveMods(), (ModList{str("mods/alpha/"), str("mods/beta/")}));
    EXPECT_TRUE(FileExists("mods/alpha/modinfo.xml"));
    LauncherSettings stored;
    ASSERT_TRUE(LoadLauncherSettings(stored));
    EXPECT_EQ(stored.resolution, str("1280x800"));
    EXPECT_EQ(stored.activeMod, str("beta"));
    EXPECT_FALSE(stored.windowed);
    EXPECT_TRUE(stored.statTrackingDisabled);

    // A resolution no listed playable mode has starts nothing in full screen; a window may have any of the
    // usual sizes that fit the display, and no size larger than the display.
    data.resolution = "1152x648";
    EXPECT_FALSE(StartFromLauncherData(data, m_modes).has_value());
    // 1440 x 900 is no mode of this display, so full screen refuses it, while the same size is
    // accepted below once windowed is set.
    data.resolution = "1440x900";
    EXPECT_FALSE(StartFromLauncherData(data, m_modes).has_value());
    data.windowed = true;
    start = StartFromLauncherData(data, m_modes);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->width, 1440);
    EXPECT_EQ(start->height, 900);
    EXPECT_TRUE(start->windowed);
    data.resolution = "2560x1440";
    EXPECT_FALSE(StartFromLauncherData(data, m_modes).has_value());
}

TEST_F(RunLauncherTest, WithoutTheDialogTheStoredSettingsStartWhenTheyNameAListedMode)
{
    // Nothing stored: windowed at the display's size, the default save folder, every installed mod.
    m_world.Write("assets/mods/alpha/modinfo.xml", "<mod/>");
    // No record with a changed flag is passed on this path, so the test scans the new folder
    // itself.
    Rescan();
    std::optional<StartMode> start = StartWithoutLauncherDialog(m_modes);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->width, 1920);
    EXPECT_EQ(start->height, 1200);
    EXPECT_TRUE(start->windowed);
    EXPECT_EQ(TSettings::Get(kSavePathSetting, ""), GetDefaultSaveFolder());
    EXPECT_EQ(GetActiveMods(), ModList{str("mods/alpha/")});
    // Starting on defaults must not write them, or the next start would take them for the player's
    // own choice.
    EXPECT_FALSE(SettingsStored());

    // All five values are given, since a partial set would be treated as nothing stored.
    Store("1280x800", kNoMod, "/stored/", 0, 1);
    start = StartWithoutLauncherDialog(m_modes);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->width, 1280);
    EXPECT_EQ(start->height, 800);
    EXPECT_FALSE(start->windowed);
    EXPECT_EQ(TSettings::Get(kSavePathSetting, ""), str("/stored/"));

    // A stored size that is no playable mode here starts as if nothing were stored.
    Store("1920x1080", nullptr, "", std::nullopt, std::nullopt);
    // The display has 1920 x 1080 in 16 bits alone, which is not playable. The earlier call's full
    // screen choice is still stored, yet the start is windowed: the fallback drops the whole set,
    // not just the size.
    start = StartWithoutLauncherDialog(m_modes);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->width, 1920);
    EXPECT_EQ(start->height, 1200);
    EXPECT_TRUE(start->windowed);
}

// The tests run on a headless video driver: the launcher never waits for a person there.
TEST_F(RunLauncherTest, WithoutAVisibleDisplayTheLauncherStartsAtOnce)
{
    // The variable is set for this test's scope and makes the display count as one nobody can see.
    ScopedEnvironment driver("SDL_VIDEODRIVER", std::string("offscreen"));
    m_world.Write("assets/mods/alpha/modinfo.xml", "<mod/>");
    Rescan();
    const std::optional<StartMode> start = RunLauncher(m_modes);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->width, 1920);
    EXPECT_EQ(start->height, 1200);
    EXPECT_EQ(GetActiveMods(), ModList{str("mods/alpha/")});
    // Shows that the start came from the check for a visible display and that it was logged once.
    EXPECT_EQ(CountLogLines("no display a person can see"), 1);
}

} // namespace
} // namespace RunLauncherTestFile
} // namespace Skarvelans
