/*
 * Builds mod folders on disk, rescans, and checks which of them the launcher finds and activates.
 * A folder counts only if it holds a modinfo.xml, and the active list carries "mods/<name>/" paths
 * in name order. The files must be written before the rescan.
 */
#include "game/launcher/InstalledMods.h"

#include "game/campaign/ModList.h"
#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>

namespace Skarvelans
{
namespace InstalledModsTestFile
{
namespace
{

using KW50::str;

class InstalledModsTest : public ModWorldTest
{
protected:
    void MakeMod(const std::string& name, bool withInfo)
    {
        // This file makes the folder exist even when the mod gets no modinfo.xml.
        m_world.Write("assets/mods/" + name + "/strings.txt", "x");
        if (withInfo)
            m_world.Write("assets/mods/" + name + "/modinfo.xml", "<mod/>");
    }
};

TEST_F(InstalledModsTest, OnlyFoldersWithModInfoBecomeActiveInNameOrder)
{
    MakeMod("zeta", true);
    MakeMod("Alpha", true);
    MakeMod("broken", false);
    MakeMod("mid", true);
    // A file lying directly in the mods folder must not be taken for a mod.
    m_world.Write("assets/mods/loose.xml", "<mod/>");
    Rescan();
    SetModInfo(true);

    ActivateInstalledMods();

    const ModList expected = {str("mods/Alpha/"), str("mods/mid/"), str("mods/zeta/")};
    EXPECT_EQ(GetActiveMods(), expected);
    EXPECT_EQ(CountLogLines("MOD INFO: Mod broken does not have modinfo.xml, or incorrect mod structure."),
              1);
}

TEST_F(InstalledModsTest, TheMissingModInfoLineNeedsTheModInfoSwitch)
{
    MakeMod("broken", false);
    Rescan();

    // The switch is left off here, so the folder is passed over silently.
    EXPECT_TRUE(CollectInstalledMods().empty());
    EXPECT_EQ(CountLogLines("does not have modinfo.xml"), 0);
}

TEST_F(InstalledModsTest, NoModsFolderGivesNoMods)
{
    Rescan();
    ActivateInstalledMods();
    EXPECT_TRUE(GetActiveMods().empty());
}

} // namespace
} // namespace InstalledModsTestFile
} // namespace Skarvelans
