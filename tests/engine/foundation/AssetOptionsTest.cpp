/*
 * Checks how option words behind a question mark in an asset name are stripped, parsed, joined,
 * added and removed. A set holds the words, so results come out sorted and without duplicates,
 * whatever order went in.
 */
#include "engine/foundation/AssetOptions.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

using namespace KW50;

namespace AssetOptionsTestFile
{
TEST(AssetOptionsTest, StripsTheOptionText)
{
    EXPECT_EQ(StripAssetOptions("uitextures/buildings/tn1x1?norotate"), str("uitextures/buildings/tn1x1"));
    EXPECT_EQ(StripAssetOptions("a.png"), str("a.png"));
    EXPECT_EQ(StripAssetOptions("a.png?x?y"), str("a.png"));
}

TEST(AssetOptionsTest, SplitsAtEveryCommaAndFurtherMarkIntoASortedSet)
{
    TAssetOptionSet options;
    // The repeated alpha and the empty piece after the last comma leave no entry.
    ParseAssetOptions("x.png?slow,alpha?mipmap,alpha,", options);
    EXPECT_EQ(options, (TAssetOptionSet{"alpha", "mipmap", "slow"}));
    EXPECT_EQ(JoinAssetOptions(options), str("?alpha,mipmap,slow"));
    EXPECT_EQ(JoinAssetOptions({}), str());
}

TEST(AssetOptionsTest, AddsAndRemovesWords)
{
    struct Case
    {
        const char* name;
        const char* words;
        bool add;
        const char* expected;
    };
    // Adding sorts the new words in among the old and keeps mask=x as one word; removing the last
    // word also drops the question mark.
    const Case cases[] = {
        {"a.png?mask=x", "slow,alpha", true, "a.png?alpha,mask=x,slow"},
        {"a.png", "", true, "a.png"},
        {"a.png?slow", "slow", true, "a.png?slow"},
        {"x.png?proxyload,slow,mipmap", "slow,proxyload", false, "x.png?mipmap"},
        {"a.png?slow", "slow", false, "a.png"},
        {"a.png", "slow", false, "a.png"},
    };
    for (const Case& c : cases)
    {
        str result = c.add ? AddAssetOptions(c.name, c.words) : RemoveAssetOptions(c.name, c.words);
        EXPECT_EQ(result, str(c.expected)) << c.name << (c.add ? " + " : " - ") << c.words;
    }
}
} // namespace AssetOptionsTestFile
