/*
 * Drives a key that keeps named texts and numbers in an XML file, mostly through a store and
 * read-back cycle: open a path, set values, then open the same path with another object, which can
 * know the values only from the file. The other cases give it damaged or very deep XML, or make
 * the write fail, and check what the key still returns afterwards. Each test works in its own
 * temporary folder.
 */
#include "platform/PlatformRegistryKey.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace KW50
{
namespace PlatformRegistryKeyTestFile
{
namespace
{

TEST(PlatformRegistryKeyTest, TextsAndNumbersComeBackWithTheirTypesFromAFreshOpen)
{
    TempFolder home;
    const std::string path = home / "config/Skarvelans/launcher.xml";
    // Non-ASCII letters, a double space, quotes, markup characters and a tab would come back
    // changed if the writer did not escape them or the reader normalised white space.
    const std::string awkward = "/home/Jürgen/my  saves/\"quoted\" <&>\tend/";
    {
        PlatformRegistryKey key;
        ASSERT_TRUE(key.Open(path));
        std::string text;
        EXPECT_FALSE(key.GetString("Resolution", text));
        EXPECT_TRUE(key.SetString("Resolution", "1280x800"));
        EXPECT_TRUE(key.SetString("SavePath", awkward));
        EXPECT_TRUE(key.SetNumber("Windowed", 1));
        // Setting the same name again replaces the value, so the reopened key must give 0 and not
        // 1.
        EXPECT_TRUE(key.SetNumber("Windowed", 0));
        // 4294967295 is the largest uint32_t; a detour through a signed 32-bit number would spoil
        // it.
        EXPECT_TRUE(key.SetNumber("Big", 4294967295u));
    }
    PlatformRegistryKey key;
    ASSERT_TRUE(key.Open(path));
    std::string text;
    // 7 is neither of the stored numbers, so a read that left the variable alone would show.
    uint32_t number = 7;
    EXPECT_TRUE(key.GetString("Resolution", text));
    EXPECT_EQ(text, "1280x800");
    EXPECT_TRUE(key.GetString("SavePath", text));
    EXPECT_EQ(text, awkward);
    EXPECT_TRUE(key.GetNumber("Windowed", number));
    EXPECT_EQ(number, 0u);
    EXPECT_TRUE(key.GetNumber("Big", number));
    EXPECT_EQ(number, 4294967295u);
    // A value is read only as the type it was stored with.
    EXPECT_FALSE(key.GetNumber("Resolution", number));
    EXPECT_FALSE(key.GetString("Windowed", text));
}

TEST(PlatformRegistryKeyTest, ADamagedFileIsTakenAsEmptyAndReplacedWhole)
{
    TempFolder home;
    // The text breaks off right before the attribute's value, so the name and type are there but
    // the document cannot be parsed.
    const std::string path = home.Write("launcher.xml", "<key><value name=\"Windowed\" type=\"dword\" data=");
    PlatformRegistryKey key;
    ASSERT_TRUE(key.Open(path));
    uint32_t number = 0;
    EXPECT_FALSE(key.GetNumber("Windowed", number));
    ASSERT_TRUE(key.SetNumber("Windowed", 1));
    // The first key is still open here, so the number must reach the file during SetNumber and not
    // only when the key is destroyed.
    PlatformRegistryKey reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_TRUE(reopened.GetNumber("Windowed", number));
    EXPECT_EQ(number, 1u);
}

// A settings file nested far deeper than any of ours is refused before the XML parser recurses through it.
TEST(PlatformRegistryKeyTest, ADeeplyNestedFileIsTakenAsEmpty)
{
    TempFolder home;
    std::string deep = "<key>";
    for (int i = 0; i < 100000; ++i)
        deep += "<value>";
    const std::string path = home.Write("launcher.xml", deep);
    PlatformRegistryKey key;
    ASSERT_TRUE(key.Open(path));
    std::string text;
    EXPECT_FALSE(key.GetString("Resolution", text));
    ASSERT_TRUE(key.SetString("Resolution", "800x600"));
    PlatformRegistryKey reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_TRUE(reopened.GetString("Resolution", text));
    EXPECT_EQ(text, "800x600");
}

TEST(PlatformRegistryKeyTest, AFailedWriteKeepsNeitherTheValueNorATemporaryFile)
{
    TempFolder home;
    const std::string path = home / "launcher.xml";
    PlatformRegistryKey key;
    ASSERT_TRUE(key.Open(path));
    ASSERT_TRUE(key.SetString("Resolution", "1024x768"));
    // A folder in the file's place cannot be replaced by a file.
    std::filesystem::remove(path);
    // Needs the remove above, since the folder can take the name only once the file is gone.
    home.Write("launcher.xml/keep", "x");
    EXPECT_FALSE(key.SetString("Resolution", "1920x1080"));
    std::string text;
    EXPECT_TRUE(key.GetString("Resolution", text));
    EXPECT_EQ(text, "1024x768");
    int entries = 0;
    // Counts each name except launcher.xml, so one leftover temporary file would make it 1.
    for (const auto& entry : std::filesystem::directory_iterator(home.Path()))
        entries += entry.path().filename() == "launcher.xml" ? 0 : 1;
    EXPECT_EQ(entries, 0);

    // A key that was not opened has no file to write to and refuses the value.
    PlatformRegistryKey closed;
    EXPECT_FALSE(closed.SetNumber("Windowed", 1));
}

} // namespace
} // namespace PlatformRegistryKeyTestFile
} // namespace KW50
