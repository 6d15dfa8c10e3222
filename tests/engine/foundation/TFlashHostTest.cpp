/*
 * Pins down how TFlashHost behaves where no Flash player is installed: it can be made, started,
 * asked and stopped, but never plays. The second group checks BuildFlashVars, which turns a list
 * of labels into one encoded variable string and needs no host.
 */
#include "engine/foundation/TFlashHost.h"

#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

namespace KW50
{
namespace TFlashHostTestFile
{
namespace
{

TEST(TFlashHostTest, WithoutAPlayerTheMovieNeverStarts)
{
    EXPECT_FALSE(IsFlashInstalled());
    // The three lowest bits of the counter are the three switches of Start, so 0 to 7 covers each
    // combination; 5, for example, gives true, false, true.
    for (int options = 0; options < 8; ++options)
    {
        TFlashHost host("movies/intro.swf");
        // Being ready says nothing about playing: it is true here although the start below fails.
        EXPECT_TRUE(host.IsReady());
        EXPECT_FALSE(host.Start(options & 1, options & 2, options & 4)) << options;
        EXPECT_FALSE(host.IsPlaying()) << options;
    }
}

TEST(TFlashHostTest, VariablesOfAMovieThatDoesNotPlayGiveTheDefault)
{
    TFlashHost host("movies/intro.swf");
    host.Start(false, true, false);
    host.SetVariable("score", "12");
    // The "12" set above is not kept, so the caller's own default comes back.
    EXPECT_EQ(host.GetVariable("score", "0"), str("0"));
    EXPECT_EQ(host.GetVariable("missing", str()), str());
}

TEST(TFlashHostTest, StopAfterAFailedStartAndAgainOnDestructionIsHarmless)
{
    auto host = std::make_unique<TFlashHost>("movies/intro.swf");
    EXPECT_FALSE(host->Start(false, false, true));
    host->Stop();
    host->Stop();
    EXPECT_TRUE(host->IsReady());
    host.reset();
}

TEST(BuildFlashVarsTest, LabelsBecomeEncodedPairs)
{
    // A "FLASH_" prefix is cut off, while a name beginning with lower-case "flash" is kept whole.
    // Names matching neither, such as "Flash_X" or "FLASHY", are left out. The '&' goes only
    // between pairs really written, so skipped labels at the start, middle or end leave no stray
    // one.
    const struct
    {
        const char* name;
        TFlashLabels labels;
        const char* vars;
    } cases[] = {
        {"none", {}, ""},
        {"table label", {{"FLASH_TITLE", "Hi there"}}, "TITLE=Hi%20there"},
        {"pairs joined in list order",
         {{"FLASH_TITLE", "Hi there"}, {"FLASH_BODY", "a&b=c"}},
         "TITLE=Hi%20there&BODY=a%26b%3Dc"},
        {"numbered labels keep their whole name",
         {{"flash01_02", "One"}, {"flash2", "50%"}},
         "flash01_02=One&flash2=50%25"},
        {"empty text", {{"FLASH_EMPTY", ""}}, "EMPTY="},
        {"prefix only", {{"FLASH_", "x"}}, "=x"},
        {"case matters", {{"Flash_X", "1"}, {"FLASHY", "2"}}, ""},
        {"labels without a name add no separator",
         {{"", "a"}, {"FLASH_A", "1"}, {"fla", "b"}, {"flash", "2"}, {"f", "c"}},
         "A=1&flash=2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildFlashVars(c.labels), str(c.vars)) << c.name;
}

} // namespace
} // namespace TFlashHostTestFile
} // namespace KW50
