#include "platform/PlatformXml.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace KW50
{
namespace PlatformXmlTestFile
{
namespace
{

std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

TEST(PlatformXmlTest, TextsAreParsedOrRefusedWithWhy)
{
    struct TCase
    {
        std::string text;
        bool parsed;
        bool documentError;
        const char* why;
    };
    const TCase cases[] = {
        {"<a b=\"1\">x</a>", true, false, ""},
        {Nested(kMaxXmlDepth), true, false, ""},
        {Nested(kMaxXmlDepth + 1), false, false, "nests its elements deeper than 256 levels"},
        {Nested(100000), false, false, "nests its elements deeper than"},
        {"<a><b></a>", false, true, "is malformed: "},
    };
    for (const TCase& c : cases)
    {
        TiXmlDocument document;
        std::string error;
        EXPECT_EQ(ParseXmlText(document, c.text, TIXML_ENCODING_UTF8, error), c.parsed) << c.text.substr(0, 20);
        EXPECT_EQ(document.Error(), c.documentError) << c.text.substr(0, 20);
        EXPECT_EQ(error.rfind(c.why, 0), 0u) << error;
        EXPECT_EQ(document.RootElement() == nullptr, !c.parsed && !c.documentError);
    }
}

// A multi-byte lead at the very end makes the parser step over the text's terminator; it must stop at the end
// of what it was given (the sanitizer shows a read past the buffer otherwise).
TEST(PlatformXmlTest, ATextCutInsideAMultiByteCharacterIsReadNoFurtherThanItsEnd)
{
    const std::string texts[] = {
        "<ab\xDF", "<a b=\"\xF0", "<a>\xEF", "<?xml version=\"1.0\"?><k d\xFF\xFF\xFF\xFF\xF7",
        std::string("<key><?ae luntYpe=\"~tring\" data\xC1\xDD\xCE<ky<>5e\xCD" "79x800") + std::string(10, '\xFF') +
            "\"/>\xBE\x89\x9E=\x8A\x9Al\xDF",
    };
    for (const std::string& text : texts)
        for (int encoding : {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8, TIXML_ENCODING_LEGACY})
        {
            TiXmlDocument document;
            std::string error;
            EXPECT_FALSE(ParseXmlText(document, text, encoding, error)) << text;
            EXPECT_EQ(error.rfind("is malformed: ", 0), 0u) << error;
        }
}

TEST(PlatformXmlTest, FilesAreReadWholeAndMissingOnesSaySo)
{
    TempFolder folder;
    const std::string good = folder.Write("good.xml", "<a>\r\n<b/></a>");
    const std::string deep = folder.Write("deep.xml", Nested(5000));
    TiXmlDocument document;
    std::string error;
    bool unreadable = true;
    ASSERT_TRUE(LoadXmlFile(document, good, TIXML_ENCODING_UTF8, error, unreadable));
    EXPECT_FALSE(unreadable);
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_NE(document.RootElement()->FirstChildElement("b"), nullptr);
    EXPECT_FALSE(LoadXmlFile(document, deep, TIXML_ENCODING_UTF8, error, unreadable));
    EXPECT_FALSE(unreadable);
    EXPECT_EQ(document.RootElement(), nullptr);
    EXPECT_FALSE(LoadXmlFile(document, folder / "none.xml", TIXML_ENCODING_UTF8, error, unreadable));
    EXPECT_TRUE(unreadable);
}

// Every XML text the program reads goes through ParseXmlText, which refuses a text nested too deep for the
// parser's recursion. A source file of the program that calls the library's own loaders is a way around it.
TEST(PlatformXmlTest, NoSourceFileParsesXmlAroundTheCheckedLoader)
{
    const std::filesystem::path top = SKARVELANS_SOURCE_FOLDER;
    const char* const direct[] = {".LoadFile(", "->LoadFile(", ".Parse(", "->Parse("};
    const std::filesystem::path allowed = top / "platform" / "PlatformXml.cpp";
    int scanned = 0;
    std::string offenders;
    for (const char* layer : {"platform", "core", "engine", "game"})
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top / layer))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream file(entry.path());
            std::stringstream text;
            text << file.rdbuf();
            const std::string source = text.str();
            // Only files that use the XML library can call its loaders; other classes have LoadFile methods
            // of their own.
            if (source.find("TiXml") == std::string::npos)
                continue;
            ++scanned;
            for (const char* call : direct)
            {
                if (entry.path() != allowed && source.find(call) != std::string::npos)
                    offenders += entry.path().string() + ": " + call + "\n";
            }
        }
    }
    EXPECT_GT(scanned, 5);
    EXPECT_EQ(offenders, "");
}

} // namespace
} // namespace PlatformXmlTestFile
} // namespace KW50
