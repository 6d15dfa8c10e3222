/*
 * Checks which files autosaves and quicksaves write, by looking at the save folder and at the
 * headers of the files in it. Each autosave is marked with its own amount of funds, so the tests
 * can tell which save ended up in which file after the rotation. The cases cover a campaign that
 * is not ready to be saved, the three rotating files, the single file of an Iron Man campaign and
 * campaign ids that cannot be part of a file name.
 */
#include "game/shell/Autosave.h"
#include "game/campaign/SaveFile.h"
#include "tests/game/campaign/CampaignSaveFixture.h"

namespace Skarvelans
{
namespace AutosaveTestFile
{
namespace
{

using KW50::str;

class AutosaveTest : public CampaignSaveTest
{
protected:
    // The save's header values that tell the saves apart: the display name and the funds.
    std::pair<std::string, int32_t> Header(const std::string& fileName) const
    {
        SaveFile in;
        // A file that cannot be opened gives a value no expected header has, so the comparison
        // fails and prints it.
        if (!in.OpenForReading(GetSaveFolder() + str(fileName.c_str())))
            return {"missing", 0};
        return {in.saveName.CStr(), in.funds};
    }
    std::vector<std::string> Saves() const
    {
        std::vector<std::string> names;
        if (std::filesystem::exists(SaveFolder()))
            for (const auto& entry : std::filesystem::directory_iterator(SaveFolder()))
                names.push_back(entry.path().filename().string());
        // A directory iterator promises no order, so the names are sorted before they are compared
        // with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    bool AutosaveWithFunds(int32_t funds)
    {
        game.corporation.funds = funds;
        return Autosave(game);
    }
};

TEST_F(AutosaveTest, NothingIsSavedBeforeTheCampaignIsReadyOrHasABase)
{
    game.StartNewCampaign(false, Game::kDifficultyNormal, true);
    // Having nothing to save counts as success: the calls return true and the folder stays empty.
    EXPECT_TRUE(Autosave(game));
    EXPECT_TRUE(Quicksave(game));
    StartWithBase();
    game.ready = false;
    EXPECT_TRUE(Autosave(game));
    EXPECT_TRUE(Quicksave(game));
    EXPECT_EQ(Saves(), std::vector<std::string>());
}

TEST_F(AutosaveTest, ThreeFilesFillUpThenRotateAndAMissingOneIsFilledWithoutRotation)
{
    StartWithBase();
    // Saves 1, 2 and 3 fill the three files. Save 4 finds them full, so 1 is dropped, 2 and 3 move
    // down a file and 4 goes into the third.
    for (int32_t funds = 1; funds <= 4; ++funds)
        ASSERT_TRUE(AutosaveWithFunds(funds));
    using Saved = std::pair<std::string, int32_t>;
    EXPECT_EQ(Header("Autosave1.sav"), Saved("Autosave", 2));
    EXPECT_EQ(Header("Autosave2.sav"), Saved("Autosave", 3));
    EXPECT_EQ(Header("Autosave3.sav"), Saved("Autosave", 4));

    ASSERT_TRUE(DeleteSaveFile("Autosave2.sav"));
    // Only the gap is filled: the new save lands in the second file and its neighbours keep 2 and
    // 4, so file numbers no longer follow age.
    ASSERT_TRUE(AutosaveWithFunds(5));
    EXPECT_EQ(Header("Autosave1.sav"), Saved("Autosave", 2));
    EXPECT_EQ(Header("Autosave2.sav"), Saved("Autosave", 5));
    EXPECT_EQ(Header("Autosave3.sav"), Saved("Autosave", 4));
    EXPECT_EQ(Saves(), (std::vector<std::string>{"Autosave1.sav", "Autosave2.sav", "Autosave3.sav"}));
}

TEST_F(AutosaveTest, IronmanSavesIntoItsOwnFileAndHasNoQuicksave)
{
    StartWithBase();
    ASSERT_TRUE(Quicksave(game));
    EXPECT_EQ(Header("Quicksave.sav").first, "Quicksave");
    ASSERT_TRUE(DeleteSaveFile("Quicksave.sav"));

    game.ironman = true;
    game.campaignId = "2026-12-14_08.30.00";
    ASSERT_TRUE(Autosave(game));
    ASSERT_TRUE(AutosaveWithFunds(7));
    // Reports success but adds no file; the folder still holds the one Iron Man save.
    ASSERT_TRUE(Quicksave(game));
    EXPECT_EQ(Saves(), std::vector<std::string>{"AutosaveIM2026-12-14_08.30.00.sav"});
    EXPECT_EQ(Header("AutosaveIM2026-12-14_08.30.00.sav"),
              (std::pair<std::string, int32_t>("Iron Man (2026-12-14_08.30.00)", 7)));
}

TEST_F(AutosaveTest, ACampaignIdThatIsNoPlainNameFailsTheSaveAndSaysSo)
{
    StartWithBase();
    game.ironman = true;
    // A plain id saves first, so the failures below come from the id and not from the setup.
    game.campaignId = "x";
    ASSERT_TRUE(Autosave(game));
    const std::vector<std::string> before = Saves();
    const auto outside = std::filesystem::path(SaveFolder()).parent_path().parent_path();
    for (const char* id : {"/../../escaped", "\n", "/x"})
    {
        game.campaignId = id;
        // Emptied for each id, so that a size of 1 counts this failure's message alone.
        GetGameShell().messageBoxQueue.clear();
        EXPECT_FALSE(Autosave(game)) << id;
        EXPECT_EQ(Saves(), before) << id;
        EXPECT_EQ(GetGameShell().messageBoxQueue.size(), 1u) << id;
    }
    EXPECT_FALSE(std::filesystem::exists(outside / "escaped.sav"));
}

} // namespace
} // namespace AutosaveTestFile
} // namespace Skarvelans
