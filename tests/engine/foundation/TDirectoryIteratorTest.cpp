/*
 * Lists real temporary folders with TDirectoryIterator and compares what Next delivers with what
 * was put there. Most tests go through Enumerate, which reads one folder to its end; the flag
 * pointer given to Next decides whether folders are delivered or skipped.
 */
#include "engine/foundation/TDirectoryIterator.h"

#include "engine/foundation/str.h"
#include "tests/support/StrPrinter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace KW50
{
namespace TDirectoryIteratorTestFile
{
namespace
{

// Every entry the iterator delivers, with its folder flag (or false when no flag was asked for).
std::map<std::string, bool> Enumerate(const str& path, bool askFolderFlag)
{
    // A map keeps the comparison independent of the order in which the file system lists the
    // entries.
    std::map<std::string, bool> entries;
    TDirectoryIterator iterator(path);
    str name;
    bool isFolder = false;
    // A null flag pointer makes the iterator leave folders out. The value stored is then false for
    // each entry, since isFolder is never written.
    while (iterator.Next(name, askFolderFlag ? &isFolder : nullptr))
        entries[name.CStr()] = askFolderFlag && isFolder;
    return entries;
}

TEST(TDirectoryIteratorTest, EmptyOrMissingFolderDeliversNothing)
{
    TempFolder folder;
    EXPECT_TRUE(Enumerate(folder.Path().c_str(), true).empty());
    EXPECT_TRUE(Enumerate((folder / "missing").c_str(), true).empty());
    EXPECT_TRUE(Enumerate(str(), true).empty());

    // An iterator without a folder ends at once and must not touch the caller's name.
    TDirectoryIterator never;
    str name("unchanged");
    EXPECT_FALSE(never.Next(name, nullptr));
    EXPECT_EQ(name, str("unchanged"));
}

TEST(TDirectoryIteratorTest, FoldersComeWithTheirFlagOrAreSkipped)
{
    TempFolder folder;
    folder.Write("Readme.TXT", "r");
    // The expected lists hold "Maps" but not "level1.xml": only direct children are delivered, and
    // the iterator does not go down into folders.
    folder.Write("Maps/level1.xml", "<map/>");
    folder.MakeFolder("empty");

    const std::map<std::string, bool> withFlags = {{"Readme.TXT", false}, {"Maps", true}, {"empty", true}};
    EXPECT_EQ(Enumerate(folder.Path().c_str(), true), withFlags);
    const std::map<std::string, bool> filesOnly = {{"Readme.TXT", false}};
    EXPECT_EQ(Enumerate(folder.Path().c_str(), false), filesOnly);
}

TEST(TDirectoryIteratorTest, TrailingSeparatorMakesNoDifference)
{
    TempFolder folder;
    folder.Write("a.lua", "a");
    folder.Write("sub/b.lua", "b");
    EXPECT_EQ(Enumerate((folder.Path() + "/").c_str(), true), Enumerate(folder.Path().c_str(), true));
}

TEST(TDirectoryIteratorTest, NamesOutsideAsciiComeBackAsUtf8)
{
    TempFolder folder;
    // The expected key is the same literal, so the name must come back byte for byte.
    folder.Write("Søldat_Ä.xml", "x");
    const std::map<std::string, bool> expected = {{"Søldat_Ä.xml", false}};
    EXPECT_EQ(Enumerate(folder.Path().c_str(), true), expected);
}

TEST(TDirectoryIteratorTest, OpenStartsAgainOnAnotherFolder)
{
    TempFolder first;
    TempFolder second;
    first.Write("one.txt", "1");
    second.Write("two.txt", "2");

    // Nothing is read from the first folder before Open is called, so its "one.txt" is still due.
    // Open must drop it, or it would come out ahead of "two.txt".
    TDirectoryIterator iterator(first.Path().c_str());
    iterator.Open(second.Path().c_str());
    str name;
    ASSERT_TRUE(iterator.Next(name, nullptr));
    EXPECT_EQ(name, str("two.txt"));
    EXPECT_FALSE(iterator.Next(name, nullptr));
    EXPECT_FALSE(iterator.Next(name, nullptr)) << "an ended enumeration stays ended";
}

} // namespace
} // namespace TDirectoryIteratorTestFile
} // namespace KW50
