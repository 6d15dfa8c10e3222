/*
 * Checks that XmlDocumentToString prints documents built by hand or parsed by TinyXML, and that
 * LoadXmlDocument and XmlNestsWithin accept or refuse texts by their form and depth. The file
 * tests first write into m_world, then call InitFileTable, and only then load by name. A failed
 * load is judged by its return value, the emptied document and the number of matching log lines.
 */
#include "engine/foundation/XmlFiles.h"

#include "tests/engine/foundation/FileLayerFixture.h"

#include <tinyxml.h>

namespace KW50
{
namespace XmlFilesTestFile
{
namespace
{

TEST(XmlFilesTest, EmptyDocumentGivesEmptyText)
{
    TiXmlDocument document;
    // The old content shows that a document with nothing to print still overwrites the output.
    str text("unchanged");
    XmlDocumentToString(document, text);
    EXPECT_EQ(text, str());
}

TEST(XmlFilesTest, DocumentPrintsAsTheLibrarySavesIt)
{
    TiXmlDocument document;
    // LinkEndChild hands the node to its parent, which deletes it, so none of these heap nodes is
    // deleted here.
    document.LinkEndChild(new TiXmlDeclaration("1.0", "", ""));
    auto* specs = new TiXmlElement("specs");
    auto* width = new TiXmlElement("width");
    width->LinkEndChild(new TiXmlText("1024"));
    specs->LinkEndChild(width);
    specs->LinkEndChild(new TiXmlElement("gpu"));
    document.LinkEndChild(specs);

    str text;
    XmlDocumentToString(document, text);
    EXPECT_EQ(text,
              str("<?xml version=\"1.0\" ?>\n<specs>\n    <width>1024</width>\n    <gpu />\n</specs>\n"));
}

TEST(XmlFilesTest, ByteOrderMarkIsKept)
{
    TiXmlDocument document;
    // The first three bytes are the UTF-8 byte order mark. It must come back exactly once, at the
    // front, and the print adds a newline that the input lacked.
    document.Parse("\xEF\xBB\xBF<a>\xC3\xA9</a>");
    ASSERT_FALSE(document.Error());
    str text;
    XmlDocumentToString(document, text);
    EXPECT_EQ(text, str("\xEF\xBB\xBF<a>\xC3\xA9</a>\n"));
}

// Elements nested depth levels deep.
std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

TEST_F(FileLayerTest, LoadXmlDocumentReadsThroughTheFileLayer)
{
    // The folder and file names differ in case from the name loaded below, so the lookup has to
    // ignore case.
    m_world.Write("assets/Config/Game.xml", "<game>\r\n<speed>3</speed>\r\n</game>\r\n");
    m_world.Write("assets/settings.xml", "<settings><publisher/></settings>");
    InitFileTable();

    TiXmlDocument document;
    ASSERT_TRUE(LoadXmlDocument(document, "config/game.XML"));
    ASSERT_NE(document.RootElement(), nullptr);
    EXPECT_STREQ(document.RootElement()->Value(), "game");
    EXPECT_STREQ(document.RootElement()->FirstChildElement("speed")->GetText(), "3");

    // This name carries its folder itself. Loading into the same document also shows that a second
    // load replaces the first content.
    ASSERT_TRUE(LoadXmlDocument(document, "::assets/settings.xml"));
    EXPECT_STREQ(document.RootElement()->Value(), "settings");
    EXPECT_EQ(CountLogLines("XML"), 0);
}

TEST_F(FileLayerTest, LoadXmlDocumentReadsNestingUpToTheLimit)
{
    // The limit is inclusive: kMaxXmlDepth levels load, one more is refused.
    m_world.Write("assets/limit.xml", Nested(kMaxXmlDepth));
    m_world.Write("assets/over.xml", Nested(kMaxXmlDepth + 1));
    // Comments, character data and quoted ">" hold no elements; empty elements open no level.
    const std::string flat = "<a><!-- <b><c> --><![CDATA[<d><e>]]><f x='>'/><g/></a>";
    m_world.Write("assets/flat.xml", flat);
    InitFileTable();

    TiXmlDocument document;
    EXPECT_TRUE(LoadXmlDocument(document, "limit.xml"));
    EXPECT_TRUE(LoadXmlDocument(document, "flat.xml"));
    // Only the outer element opens a level. Counting a name inside the comment or the character
    // data, or the empty elements, would give at least 2.
    EXPECT_TRUE(XmlNestsWithin(flat, 1));
    EXPECT_FALSE(XmlNestsWithin("<a><b>", 1));
    EXPECT_FALSE(LoadXmlDocument(document, "over.xml"));
    EXPECT_EQ(CountLogLines("XML file over.xml nests its elements deeper than 256 levels"), 1);
}

TEST_F(FileLayerTest, LoadXmlDocumentFailsWithOneLogLine)
{
    m_world.Write("assets/broken.xml", "<game><speed>3</game>");
    m_world.Write("assets/empty.xml", "");
    // Far deeper than the parser's recursion could follow: refused before it is parsed.
    m_world.Write("assets/deep.xml", Nested(100000));
    InitFileTable();

    for (const char* name : {"missing.xml", "broken.xml", "empty.xml", "deep.xml"})
    {
        TiXmlDocument document;
        // Without this leftover node, the last check of the loop could not tell a cleared document
        // from an untouched one.
        document.LinkEndChild(new TiXmlElement("old"));
        // The log grows from one name to the next, so the general message is counted as a
        // difference; each file name is loaded once and can be counted outright.
        int before = CountLogLines("XML file");
        EXPECT_FALSE(LoadXmlDocument(document, name)) << name;
        EXPECT_EQ(CountLogLines("XML file"), before + 1) << name;
        EXPECT_EQ(CountLogLines(name), 1) << name;
        EXPECT_EQ(document.FirstChild(), nullptr) << name << ": a failed load leaves the document empty";
    }
}

} // namespace
} // namespace XmlFilesTestFile
} // namespace KW50
