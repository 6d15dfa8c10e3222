/*
 * Checks how a mod's XML is merged into a base document, first on parsed strings and then on
 * files. For each child of the mod's root, MergeXmlNode looks for base elements of the same name,
 * and of the same key value if MODMERGEATTRIBUTE names one, then applies the MODMERGE command
 * according to how many match. An error stops that mod's walk but keeps the changes already made.
 * The file tests load a base with the active mods merged in list order, where a failing mod does
 * not keep the next one from being merged.
 */
#include "game/campaign/ModXmlMerge.h"

#include "tests/game/campaign/CampaignTestSupport.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

namespace Skarvelans
{
namespace ModXmlMergeTestFile
{
namespace
{

// Two a elements, one b; no c.
constexpr char kBase[] = R"(<R><a k="1">x</a><a k="2"/><b/></R>)";

// One row of a table: two inputs, the base expected afterwards, the return value and optionally a
// log line.
struct MergeCase
{
    const char* what;
    const char* base;
    const char* mod;
    const char* expected; // the base after the merge
    bool result;
    const char* logLine; // a line the merge writes, or empty
};

class MergeXmlNodeTest : public ModWorldTest
{
protected:
    // Parses both texts, merges the mod's root into the base's root in place, and compares the
    // changed base with the expected XML.
    void Check(const MergeCase& c)
    {
        TiXmlDocument base;
        TiXmlDocument mod;
        base.Parse(c.base);
        mod.Parse(c.mod);
        // A fatal failure leaves only this function, so a caller's loop goes on to its next case.
        ASSERT_FALSE(base.Error() || mod.Error()) << c.what;
        // The cases of one test share a log, and several expect the same line, so the check is for
        // one more occurrence than before.
        const int before = *c.logLine ? CountLogLines(c.logLine) : 0;
        EXPECT_EQ(MergeXmlNode(base.FirstChildElement(), mod.FirstChildElement()), c.result) << c.what;
        // Both sides go through Compact, so they are compared in the same written form.
        EXPECT_EQ(Compact(base), Compact(std::string(c.expected))) << c.what;
        if (*c.logLine)
        {
            EXPECT_EQ(CountLogLines(c.logLine), before + 1) << c.what << ": " << c.logLine;
        }
    }
};

TEST_F(MergeXmlNodeTest, EachCommandAgainstNoneOneAndSeveralMatches)
{
    // Needed for the "MOD INFO" lines that some cases expect; error lines appear without it.
    SetModInfo(true);
    // Element c matches nothing, b matches once and a twice. The "all" commands accept each of
    // these counts. Insert needs no match, while replace and update need exactly one. Delete and
    // the "ifexists" forms also accept none, and insertreplace or no command inserts when there is
    // none. An unknown command fails whatever the count, and "Delete" is unknown because case
    // matters. Each failing case leaves the base as it was. Merge attributes are copied along:
    // updating b with v="1" leaves both MODMERGE and v on it.
    const MergeCase cases[] = {
        {"deleteall, none", kBase, R"(<R><c MODMERGE="deleteall"/></R>)", kBase, true, ""},
        {"deleteall, one", kBase, R"(<R><b MODMERGE="deleteall"/></R>)", R"(<R><a k="1">x</a><a k="2"/></R>)",
         true, "MOD INFO: Deleting element b ."},
        {"deleteall, several side by side", kBase, R"(<R><a MODMERGE="deleteall"/></R>)", R"(<R><b/></R>)",
         true, ""},
        {"updateall, none", kBase, R"(<R><c MODMERGE="updateall" v="1"/></R>)", kBase, true, ""},
        {"updateall, one", kBase, R"(<R><b MODMERGE="updateall" v="1"/></R>)",
         R"(<R><a k="1">x</a><a k="2"/><b MODMERGE="updateall" v="1"/></R>)", true,
         "MOD INFO: Updating element b ."},
        {"updateall, several", kBase, R"(<R><a MODMERGE="updateall" v="1">y</a></R>)",
         R"(<R><a k="1" MODMERGE="updateall" v="1">y</a><a k="2" MODMERGE="updateall" v="1">y</a><b/></R>)",
         true, ""},
        {"insert, none", kBase, R"(<R><c MODMERGE="insert" v="1"><d/></c></R>)",
         R"(<R><a k="1">x</a><a k="2"/><b/><c MODMERGE="insert" v="1"><d/></c></R>)", true,
         "MOD INFO: Inserting element c ."},
        {"insert, one", kBase, R"(<R><b MODMERGE="insert"/></R>)", kBase, false,
         "MOD ERROR: An element to insert already exists: b"},
        {"insert, several", kBase, R"(<R><a MODMERGE="insert"/></R>)", kBase, false,
         "MOD ERROR: An element to insert already exists: a"},
        {"replace, none", kBase, R"(<R><c MODMERGE="replace"/></R>)", kBase, false,
         "MOD ERROR: An element to replace does not exist: c"},
        {"replace, one", kBase, R"(<R><b MODMERGE="replace" n="2">t</b></R>)",
         R"(<R><a k="1">x</a><a k="2"/><b MODMERGE="replace" n="2">t</b></R>)", true,
         "MOD INFO: Replacing element b ."},
        {"replace, several", kBase, R"(<R><a MODMERGE="replace"/></R>)", kBase, false,
         "MOD ERROR: There are multiple elements to replace: a"},
        {"replaceifexists, none", kBase, R"(<R><c MODMERGE="replaceifexists"/></R>)", kBase, true, ""},
        {"replaceifexists, one", kBase, R"(<R><b MODMERGE="replaceifexists" n="2"/></R>)",
         R"(<R><a k="1">x</a><a k="2"/><b MODMERGE="replaceifexists" n="2"/></R>)", true, ""},
        {"replaceifexists, several", kBase, R"(<R><a MODMERGE="replaceifexists"/></R>)", kBase, false,
         "MOD ERROR: There are multiple elements to replace: a"},
        {"insertreplace, none", kBase, R"(<R><c MODMERGE="insertreplace"/></R>)",
         R"(<R><a k="1">x</a><a k="2"/><b/><c MODMERGE="insertreplace"/></R>)", true, ""},
        {"insertreplace, one (an existing element is replaced)", kBase,
         R"(<R><b MODMERGE="insertreplace" n="3"/></R>)",
         R"(<R><a k="1">x</a><a k="2"/><b MODMERGE="insertreplace" n="3"/></R>)", true, ""},
        {"insertreplace, several", kBase, R"(<R><a MODMERGE="insertreplace"/></R>)", kBase, false,
         "MOD ERROR: There are multiple elements to replace: a"},
        {"delete, none", kBase, R"(<R><c MODMERGE="delete"/></R>)", kBase, true, ""},
        {"delete, one", kBase, R"(<R><b MODMERGE="delete"/></R>)", R"(<R><a k="1">x</a><a k="2"/></R>)", true,
         ""},
        {"delete, several", kBase, R"(<R><a MODMERGE="delete"/></R>)", kBase, false,
         "MOD ERROR: There are multiple elements to delete: a"},
        {"update, none", kBase, R"(<R><c MODMERGE="update"/></R>)", kBase, false,
         "MOD ERROR: An element to update does not exist: c"},
        {"update, one (then its children merge)", kBase, R"(<R><b MODMERGE="update" v="1"><e/></b></R>)",
         R"(<R><a k="1">x</a><a k="2"/><b MODMERGE="update" v="1"><e/></b></R>)", true, ""},
        {"update, several", kBase, R"(<R><a MODMERGE="update"/></R>)", kBase, false,
         "MOD ERROR: There are multiple elements to update: a"},
        {"updateifexists, none", kBase, R"(<R><c MODMERGE="updateifexists"/></R>)", kBase, true, ""},
        {"updateifexists, one", kBase, R"(<R><b MODMERGE="updateifexists" v="1"/></R>)",
         R"(<R><a k="1">x</a><a k="2"/><b MODMERGE="updateifexists" v="1"/></R>)", true, ""},
        {"updateifexists, several", kBase, R"(<R><a MODMERGE="updateifexists"/></R>)", kBase, false,
         "MOD ERROR: There are multiple elements to update: a"},
        {"no command, none", kBase, R"(<R><c v="1"/></R>)",
         R"(<R><a k="1">x</a><a k="2"/><b/><c v="1"/></R>)", true, ""},
        {"no command, one", kBase, R"(<R><b v="1"/></R>)", R"(<R><a k="1">x</a><a k="2"/><b v="1"/></R>)",
         true, ""},
        {"no command, several", kBase, R"(<R><a v="1"/></R>)", kBase, false,
         "MOD ERROR: There are multiple elements to update: a"},
        {"an empty command is no command", kBase, R"(<R><b MODMERGE="" v="1"/></R>)",
         R"(<R><a k="1">x</a><a k="2"/><b MODMERGE="" v="1"/></R>)", true, ""},
        {"unknown command, none", kBase, R"(<R><c MODMERGE="merge"/></R>)", kBase, false,
         "MOD ERROR: Unknown MODMERGE value merge"},
        {"unknown command, one", kBase, R"(<R><b MODMERGE="Delete"/></R>)", kBase, false,
         "MOD ERROR: Unknown MODMERGE value Delete"},
        {"unknown command, several", kBase, R"(<R><a MODMERGE="merge"/></R>)", kBase, false,
         "MOD ERROR: Unknown MODMERGE value merge"},
    };
    for (const MergeCase& c : cases)
        Check(c);
}

TEST_F(MergeXmlNodeTest, AKeyAttributeMatchesOnlyElementsThatCarryTheSameValue)
{
    // Three elements share the name a, so without a key an update would fail as ambiguous. The
    // third has no key at all.
    constexpr char kKeyed[] = R"(<R><a k="1" v="0"/><a k="2" v="0"/><a v="0"/></R>)";
    // With key k, the value 2 selects only the second element, whose v goes from 0 to 5. The value
    // 3 matches none, so the element is appended under the default rule. An element lacking the
    // key never matches, not even when the mod's element lacks it too: that delete succeeds and
    // removes nothing.
    const MergeCase cases[] = {
        {"the element of that key is updated", kKeyed, R"(<R><a MODMERGEATTRIBUTE="k" k="2" v="5"/></R>)",
         R"(<R><a k="1" v="0"/><a k="2" v="5" MODMERGEATTRIBUTE="k"/><a v="0"/></R>)", true, ""},
        {"a new key is inserted", kKeyed, R"(<R><a MODMERGEATTRIBUTE="k" k="3" v="5"/></R>)",
         R"(<R><a k="1" v="0"/><a k="2" v="0"/><a v="0"/><a MODMERGEATTRIBUTE="k" k="3" v="5"/></R>)", true,
         ""},
        {"a base element without the key never matches", R"(<R><a v="0"/></R>)",
         R"(<R><a MODMERGEATTRIBUTE="k" k="1" MODMERGE="update"/></R>)", R"(<R><a v="0"/></R>)", false,
         "MOD ERROR: An element to update does not exist: a"},
        {"a mod element without its own key matches nothing", kKeyed,
         R"(<R><a MODMERGEATTRIBUTE="k" MODMERGE="delete"/></R>)", kKeyed, true, ""},
        {"an empty key attribute name means the element name alone", R"(<R><a k="1"/></R>)",
         R"(<R><a MODMERGEATTRIBUTE="" MODMERGE="delete"/></R>)", R"(<R/>)", true, ""},
    };
    for (const MergeCase& c : cases)
        Check(c);
}

TEST_F(MergeXmlNodeTest, TheDefaultRuleUpdatesLeavesAndMergesChildren)
{
    SetModInfo(true);
    // Without a command, the mod element's shape decides. A leaf changes only the attributes it
    // names: b goes from 2 to 3 while a stays 1. An element with children is merely a path to
    // them, so x is updated, y is inserted, and g itself does not take on the merge attribute.
    // Another attribute beside children is rejected before x is touched; an explicit update allows
    // both.
    const MergeCase cases[] = {
        {"a leaf updates attributes and text", R"(<R><t a="1" b="2">old</t></R>)",
         R"(<R><t b="3">new</t></R>)", R"(<R><t a="1" b="3">new</t></R>)", true,
         "MOD INFO: Updating element t ."},
        {"children with only the merge attributes merge", R"(<R><g k="1"><x v="1"/></g></R>)",
         R"(<R><g MODMERGEATTRIBUTE="k" k="1"><x v="2"/><y/></g></R>)",
         R"(<R><g k="1"><x v="2"/><y/></g></R>)", true, "MOD INFO: Merging element g ."},
        {"children and another attribute are an error", R"(<R><g><x v="1"/></g></R>)",
         R"(<R><g v="1"><x v="2"/></g></R>)", R"(<R><g><x v="1"/></g></R>)", false,
         "MOD ERROR: Element without MODMERGE has both children and attributes: g"},
    };
    for (const MergeCase& c : cases)
        Check(c);
}

TEST_F(MergeXmlNodeTest, AnUpdateReplacesAddsAndRemovesText)
{
    // After an update the text equals the mod element's, so an element without text removes the
    // old one instead of leaving it.
    const MergeCase cases[] = {
        {"replaced", R"(<R><t>old</t></R>)", R"(<R><t>new</t></R>)", R"(<R><t>new</t></R>)", true, ""},
        {"added", R"(<R><t/></R>)", R"(<R><t>new</t></R>)", R"(<R><t>new</t></R>)", true, ""},
        {"removed", R"(<R><t>old</t></R>)", R"(<R><t MODMERGE="update"/></R>)",
         R"(<R><t MODMERGE="update"/></R>)", true, ""},
    };
    for (const MergeCase& c : cases)
        Check(c);
}

TEST_F(MergeXmlNodeTest, AFailingElementKeepsWhatWasMergedBeforeIt)
{
    // Insert c succeeds, insert b fails because b exists, and d is never reached. The false result
    // therefore does not mean an unchanged base: c stays.
    Check({"the failure stops the walk", kBase,
           R"(<R><c MODMERGE="insert"/><b MODMERGE="insert"/><d MODMERGE="insert"/></R>)",
           R"(<R><a k="1">x</a><a k="2"/><b/><c MODMERGE="insert"/></R>)", false,
           "MOD ERROR: An element to insert already exists: b"});
}

// Mod files on disk, merged by MergeModXml.
class MergeModXmlTest : public ModWorldTest
{
protected:
    std::string Merge()
    {
        TiXmlDocument document;
        // A non-fatal check, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(LoadMergedXml(document, "assets/t.xml"));
        return Compact(document);
    }
};

TEST_F(MergeModXmlTest, AFailedModKeepsItsEarlierChangesAndTheNextModIsMerged)
{
    WriteAsset("t.xml", kBase);
    // Stops at b, after c has been added and before d, so c must survive next to the e from the
    // second mod.
    WriteAsset("mods/one/t.xml",
               R"(<R><c MODMERGE="insert"/><b MODMERGE="insert"/><d MODMERGE="insert"/></R>)");
    WriteAsset("mods/two/t.xml", R"(<R><e MODMERGE="insert"/></R>)");
    SetMods({"one", "two"});
    EXPECT_EQ(Merge(),
              Compact(std::string(
                  R"(<R><a k="1">x</a><a k="2"/><b/><c MODMERGE="insert"/><e MODMERGE="insert"/></R>)")));
    EXPECT_EQ(CountLogLines("MOD ERROR: Merging XML for t.xml from mod mods/one/ failed."), 1);
    EXPECT_EQ(CountLogLines("mods/two/ failed"), 0);
}

TEST_F(MergeModXmlTest, AModThatDoesNotParseOrHasAnotherRootIsSkipped)
{
    WriteAsset("t.xml", kBase);
    // The three mods fail in different ways: an unclosed element, a root named Q instead of R, and
    // an empty file. Loading still succeeds with the base unchanged.
    WriteAsset("mods/broken/t.xml", "<R><c MODMERGE=\"insert\"></R>");
    WriteAsset("mods/other/t.xml", R"(<Q><c MODMERGE="insert"/></Q>)");
    WriteAsset("mods/empty/t.xml", "");
    SetMods({"broken", "other", "empty"});
    EXPECT_EQ(Merge(), Compact(std::string(kBase)));
    // Only the mod with root Q gets as far as the comparison of roots.
    EXPECT_EQ(CountLogLines("MOD ERROR: Root nodes do not match."), 1);
    for (const char* mod : {"broken", "other", "empty"})
        EXPECT_EQ(
            CountLogLines(std::string("MOD ERROR: Merging XML for t.xml from mod mods/") + mod + "/ failed."),
            1)
            << mod;
}

TEST_F(MergeModXmlTest, AMissingBaseFileFails)
{
    // The mod has a file of this name, but it cannot stand in for the base.
    WriteAsset("mods/one/t.xml", R"(<R><c/></R>)");
    SetMods({"one"});
    TiXmlDocument document;
    EXPECT_FALSE(LoadMergedXml(document, "assets/t.xml"));
}

TEST_F(MergeModXmlTest, InformationLinesOnlyWithTheModInfoSwitch)
{
    WriteAsset("t.xml", kBase);
    // The insert succeeds and the delete then fails on the two a elements, so one merge yields
    // both information and error lines.
    WriteAsset("mods/one/t.xml", R"(<R><c MODMERGE="insert"/><a MODMERGE="delete"/></R>)");
    SetMods({"one"});
    Merge();
    EXPECT_EQ(CountLogLines("MOD INFO"), 0);
    EXPECT_EQ(CountLogLines("MOD ERROR: There are multiple elements to delete: a"), 1);

    SetModInfo(true);
    // The document is loaded afresh, so inserting c works again. The first merge wrote no
    // information lines, so the single occurrences counted below come from this one.
    Merge();
    for (const char* line :
         {"MOD INFO: Merging XML for t.xml from mod mods/one/ .", "MOD INFO: Inserting element c ."})
        EXPECT_EQ(CountLogLines(line), 1) << line;
    EXPECT_EQ(CountLogLines("MOD INFO: Merge ok."), 0) << "the mod failed";
}

TEST_F(MergeModXmlTest, TheBundledTestModsMergeInPriorityOrder)
{
    CopyTestData();
    SetMods({"alpha", "beta"});
    TiXmlDocument document;
    // Fatal, because the root element is dereferenced next.
    ASSERT_TRUE(LoadMergedXml(document, "assets/gadgets.xml"));
    // Compares the root elements only, so anything beside the root, such as an XML declaration,
    // does not matter. The merged elements keep their merge attributes, and the inserted flare
    // comes last.
    EXPECT_EQ(
        Compact(*document.FirstChildElement()),
        Compact(std::string(
            R"(<Gadgets>)"
            R"(<Gadget name="scanner" cost="150" MODMERGEATTRIBUTE="name" MODMERGE="update">An improved scanner.</Gadget>)"
            R"(<Gadget name="beacon" cost="40">A distress beacon.</Gadget>)"
            R"(<Gadget MODMERGE="insert" MODMERGEATTRIBUTE="name" name="flare" cost="5">A signal flare.</Gadget>)"
            R"(</Gadgets>)")));
}

} // namespace
} // namespace ModXmlMergeTestFile
} // namespace Skarvelans
