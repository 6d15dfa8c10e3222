/*
 * Drives the string table from file bytes to finished text. Helpers build a sheet, plain or
 * compressed, the fixture writes it into a temporary assets folder and reloads the table, and
 * lookups are then compared with the expected text, the "#####" marker or lines in the log. Reload
 * starts the table over while Load adds to what is there, and several tests depend on that
 * difference. The masking setting is cached outside the table object, so the fixture resets it
 * around each test.
 */
#include "engine/foundation/TStringTable.h"

#include "tests/engine/foundation/FileLayerFixture.h"
#include "tests/support/RepositoryPath.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <zlib.h>

namespace KW50
{
namespace TStringTableTestFile
{
namespace
{

using TRows = std::vector<std::pair<std::string, std::string>>;

// A sheet as office programs save it: one row per entry, label and text in the first two cells.
std::string Sheet(const TRows& rows)
{
    // Labels and texts are pasted in unescaped. That lets a row carry references such as &amp; for
    // the table to decode, but it also means a row must not hold a raw "<" unless broken markup is
    // wanted.
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Workbook>\n <Worksheet Name=\"Strings\">\n"
        "  <Table>\n";
    for (const auto& [label, text] : rows)
        xml += "   <Row>\n    <Cell><Data Type=\"String\">" + label +
               "</Data></Cell>\n    <Cell><Data Type=\"String\">" + text + "</Data></Cell>\n   </Row>\n";
    return xml + "  </Table>\n </Worksheet>\n</Workbook>\n";
}

// The lowest byte comes first whatever the byte order of the machine: 67108865, which is
// 0x04000001, becomes 01 00 00 04.
std::string LittleEndian32(uint32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// compressBound gives the worst-case length, which sizes the output buffer. compress then
// overwrites size with the length really used, and the resize cuts off the unused tail; without it
// the stream would end in stray zero bytes and the length in the header would be wrong.
std::string ZlibStream(const std::string& plain)
{
    uLongf size = compressBound(plain.size());
    std::string stream(size, '\0');
    compress(reinterpret_cast<Bytef*>(stream.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
             plain.size());
    stream.resize(size);
    return stream;
}

// A compressed string file with the given header fields and stream bytes.
std::string Zxml(uint32_t compressedLength, uint32_t uncompressedLength, const std::string& stream)
{
    return "ZXML" + LittleEndian32(compressedLength) + LittleEndian32(uncompressedLength) + stream;
}

// The honest compressed twin of a plain file.
std::string Zxml(const std::string& plain)
{
    std::string stream = ZlibStream(plain);
    return Zxml(static_cast<uint32_t>(stream.size()), static_cast<uint32_t>(plain.size()), stream);
}

// The cached masking setting is shared by all table objects, so it is forgotten both before and
// after a test. Otherwise a test that turns masking on would change the lookups of whichever test
// runs next.
class StringTableTest : public FileLayerTest
{
protected:
    void SetUp() override
    {
        FileLayerTest::SetUp();
        TStringTable::ForgetStringTestSetting();
    }

    void TearDown() override
    {
        TStringTable::ForgetStringTestSetting();
        FileLayerTest::TearDown();
    }

    // Writes the file into the assets folder and loads it alone.
    bool LoadAlone(const std::string& bytes, const std::string& name = "strings.xml")
    {
        // The file has to be on disk before the rescan, and the rescan has to come before the
        // reload. Since the reload starts from an empty table, nothing from an earlier call in the
        // same test survives.
        m_world.Write("assets/" + name, bytes);
        Rescan();
        return m_table.Reload(str(name.c_str()));
    }

    TStringTable m_table;
};

TEST_F(StringTableTest, ExpandsArgumentsLabelsAndPercentSigns)
{
    ASSERT_TRUE(LoadAlone(Sheet({
        {"GREETING", "Hello %1%"},
        {"SIXTH", "%6%"},
        {"ZEROTH", "%0%"},
        {"HUGE", "%99999999999%"},
        {"PERCENT", "100%%"},
        {"HIT", "Hit chance: %1%%%"},
        {"TITLE", "Skarvelans"},
        {"ARG", "%1%"},
        {"OTHER", "[%1% %TITLE%]"},
        {"NESTED", "See %OTHER%"},
        {"DANGLING", "See %NOPE%"},
        {"SWAPPED", "%2% before %1%"},
        {"ACCENTED", "Gr\u00FC\u00DFe %1%"},
    })));

    struct Case
    {
        const char* label;
        // Entries left out of the braces are null pointers, and these reach GetString as arguments
        // that were not given.
        std::array<const char*, 5> arguments;
        const char* expected;
    };
    // References run from %1% to %5%; 0, 6 and a number too large for an integer spoil the whole
    // text. In "%1%%%" the first three characters are the reference and the remaining "%%" is one
    // percent sign, which gives "73%". An argument is expanded too, so "%TITLE%" passed to ARG is
    // looked up, while an unpaired percent sign inside an argument yields the marker.
    const Case cases[] = {
        {"GREETING", {"world"}, "Hello world"},
        {"GREETING", {}, "Hello "}, // an argument not given is empty
        {"SIXTH", {"a", "b", "c", "d", "e"}, "#####"},
        {"ZEROTH", {"a"}, "#####"},
        {"HUGE", {"a"}, "#####"},
        {"PERCENT", {}, "100%"},
        {"HIT", {"73"}, "Hit chance: 73%"},
        {"ARG", {"%TITLE%"}, "Skarvelans"},
        {"ARG", {"%%"}, "%"},
        {"ARG", {"%x"}, "#####"},
        {"ARG", {"%"}, "#####"},
        {"ARG", {"%NOPE%"}, "#####"},
        {"NESTED", {"not used"}, "See [%1% %TITLE%]"}, // a referenced text is not expanded again
        {"DANGLING", {}, "#####"},
        {"SWAPPED", {"A", "B"}, "B before A"},
        {"ACCENTED", {"\u00E9"}, "Gr\u00FC\u00DFe \u00E9"},
        {"ABSENT", {}, "#####"},
    };
    for (const Case& c : cases)
    {
        auto arg = [&](int i) { return str(c.arguments[static_cast<size_t>(i)]); };
        EXPECT_EQ(m_table.GetString(c.label, arg(0), arg(1), arg(2), arg(3), arg(4)), str(c.expected))
            << c.label << " with " << (c.arguments[0] ? c.arguments[0] : "no argument");
    }

    // Expand counts only the arguments it is given.
    const str one[] = {"w"};
    // With a count of 1, the %2% in SWAPPED has no argument and the whole result is the marker.
    // GetString differs here, as its omitted arguments count as empty text.
    EXPECT_EQ(m_table.Expand("GREETING", 1, one), str("Hello w"));
    EXPECT_EQ(m_table.Expand("SWAPPED", 1, one), str("#####"));
    EXPECT_EQ(m_table.Expand("GREETING", 0, nullptr), str("#####"));
    EXPECT_EQ(m_table.Expand("PERCENT", 0, nullptr), str("100%"));
}

TEST_F(StringTableTest, FailuresAreLoggedUnlessQuiet)
{
    ASSERT_TRUE(LoadAlone(Sheet({{"LONE", "50% off"}, {"ARG", "%1%"}})));

    EXPECT_EQ(m_table.GetString("ABSENT"), str("#####"));
    // The stored text of ARG is sound and the argument is what fails, yet the log names the label
    // that was asked for.
    EXPECT_EQ(m_table.GetString("ARG", "%x"), str("#####"));
    EXPECT_EQ(CountLogLines(" ##### : Missing string for label 'ABSENT'"), 1);
    EXPECT_EQ(CountLogLines(" ##### : Missing string for label 'ARG'"), 1);

    // A lone percent sign is logged and kept as written.
    EXPECT_EQ(m_table.GetString("LONE"), str("50% off"));
    EXPECT_EQ(CountLogLines("Non-matched percent (%) escape found in string 50% off, 'LONE'"), 1);

    m_table.SetQuiet(true);
    EXPECT_EQ(m_table.GetString("ABSENT"), str("#####"));
    // The count is still the 1 from the first lookup: being quiet drops the log line but not the
    // marker.
    EXPECT_EQ(CountLogLines("Missing string for label 'ABSENT'"), 1);
}

TEST_F(StringTableTest, RowsAreScannedAsText)
{
    // Each row tests one rule of the scan. ODD holds references that name no character: an unknown
    // name, zero, a surrogate, a number beyond Unicode, one without digits and one without its
    // semicolon. BROKEN is the eighth row and its second data element never closes, so the row is
    // dropped whole and reading goes on with the next one.
    const std::string file =
        "<Workbook><Table>\n"
        "<Row><Cell><Data>HEADING_ONLY</Data></Cell></Row>\n"
        "<Row><Cell>no data here</Cell></Row>\n"
        "<Row><Cell><Data>SAME</Data></Cell><Cell><Data>first</Data></Cell></Row>\n"
        "<Row><Cell><Data>SAME</Data></Cell><Cell><Data>second</Data></Cell></Row>\n"
        "<Row><Data>EXTRA</Data><Data>kept</Data><Data>ignored</Data></Row>\n"
        "<Row><Data>ENTITIES</Data><Data>&amp;&lt;&gt;&quot;&apos;&#233;&#xE9;</Data></Row>\n"
        "<Row><Data>ODD</Data><Data>&nbsp;&#0;&#xD800;&#xFFFFFFFF;&#x;&amp</Data></Row>\n"
        "<Row><Data>BROKEN</Data><Data ss:Type=\"String\"</Row>\n"
        "<Row><Data>AFTER</Data><Data>still read</Data></Row>\n"
        "</Table></Workbook>\n";
    ASSERT_TRUE(LoadAlone(file));

    EXPECT_TRUE(m_table.HasString("HEADING_ONLY"));
    // One data element is enough for a label to exist; its text is then empty, which is not the
    // same as missing.
    EXPECT_EQ(m_table.GetString("HEADING_ONLY"), str());
    EXPECT_EQ(m_table.GetString("SAME"), str("second"));
    EXPECT_EQ(m_table.GetString("EXTRA"), str("kept"));
    // The last two characters are the same letter, written once in decimal (233) and once in
    // hexadecimal (E9).
    EXPECT_EQ(m_table.GetString("ENTITIES"), str("&<>\"'\u00E9\u00E9"));
    // Anything that is not a character reference stays as written.
    EXPECT_EQ(m_table.GetString("ODD"), str("&nbsp;&#0;&#xD800;&#xFFFFFFFF;&#x;&amp"));
    EXPECT_FALSE(m_table.HasString("BROKEN"));
    EXPECT_EQ(CountLogLines("row 8 has an unfinished data element"), 1);
    EXPECT_EQ(m_table.GetString("AFTER"), str("still read"));

    // A file without rows is read, and leaves the table empty.
    ASSERT_TRUE(LoadAlone("<Workbook/>"));
    EXPECT_FALSE(m_table.HasString("SAME"));
}

TEST_F(StringTableTest, CompressedFileLoadsLikeItsPlainTwin)
{
    const TRows rows = {{"TITLE", "Skarvelans"},
                        {"FUNDS", "Funds &amp; reserves: %1%"},
                        {"ACCENTED", "Gr&#252;&#xDF;e"},
                        {"EMPTY", ""}};
    auto texts = [&]
    {
        // The argument goes to every row although only FUNDS refers to it, because an argument
        // that is not referred to has no effect. EMPTY must come back as empty text and not as the
        // marker.
        std::vector<str> out;
        for (const auto& [label, text] : rows)
            out.push_back(m_table.GetString(label.c_str(), "100"));
        return out;
    };

    ASSERT_TRUE(LoadAlone(Sheet(rows)));
    const std::vector<str> plain = texts();
    const std::vector<str> expected = {"Skarvelans", "Funds & reserves: 100", "Gr\u00FC\u00DFe", ""};
    // The plain result is checked against fixed texts first. Otherwise two loads that fail in the
    // same way would compare as equal below.
    ASSERT_EQ(plain, expected);

    ASSERT_TRUE(LoadAlone(Zxml(Sheet(rows)), "stringsz.xml"));
    EXPECT_EQ(texts(), plain);
}

TEST_F(StringTableTest, BrokenCompressedFilesNeverCrash)
{
    const std::string plain = Sheet({{"FIRST", "one"}, {"SECOND", "two"}, {"THIRD", "three"}});
    const std::string stream = ZlibStream(plain);
    const auto streamSize = static_cast<uint32_t>(stream.size());
    const auto plainSize = static_cast<uint32_t>(plain.size());
    // 64 << 20 is 67108864. A claim of exactly this size is accepted and one byte more is refused,
    // so the cases test both sides of the limit.
    constexpr uint32_t kLimit = 64u << 20;
    // Three quarters of the stream still unpack far enough to give the first row, which is why
    // that case expects FIRST and no other label.
    const uint32_t cut = streamSize * 3 / 4;

    struct Case
    {
        const char* what;
        std::string bytes;
        bool loads;
        std::vector<const char*> labels; // labels that must be present afterwards
        const char* logText;
    };
    // A complete header is 12 bytes: the tag and two lengths. An unfinished header or too large a
    // size claim fails the load. Damage in the stream does not: the rows unpacked before it are
    // kept, and a stream that yields no bytes still counts as loaded, with an empty table.
    const Case cases[] = {
        {"honest", Zxml(plain), true, {"FIRST", "SECOND", "THIRD"}, nullptr},
        {"size claim above the limit",
         Zxml(streamSize, kLimit + 1, stream),
         false,
         {},
         "claims 67108865 uncompressed bytes, more than the 67108864 allowed; file refused"},
        {"size claim at the limit", Zxml(streamSize, kLimit, stream), true, {"FIRST", "THIRD"}, nullptr},
        {"header cut short", std::string("ZXML\x10\x00\x00", 7), false, {}, "compressed header is cut short"},
        {"stream cut short",
         Zxml(cut, plainSize, stream.substr(0, cut)),
         true,
         {"FIRST"},
         "is cut short after"},
        {"compressed length beyond the file",
         Zxml(streamSize + 1000, plainSize, stream),
         true,
         {"FIRST", "THIRD"},
         "reading what is there"},
        {"stream longer than stated",
         Zxml(streamSize, plainSize / 2, stream),
         true,
         {"FIRST"},
         "the rest is ignored"},
        {"not a zlib stream",
         Zxml(64, plainSize, std::string(64, '\x5A')),
         true,
         {},
         "is broken after 0 bytes (incorrect header check)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The log keeps growing through the loop, so each case compares against the count taken
        // just before its own load.
        int before = c.logText ? CountLogLines(c.logText) : 0;
        // The default name is used here, so the compressed form is recognised by the bytes of the
        // file and not by its name.
        EXPECT_EQ(LoadAlone(c.bytes), c.loads);
        for (const char* label : c.labels)
            EXPECT_TRUE(m_table.HasString(label)) << label;
        if (c.logText)
        {
            EXPECT_EQ(CountLogLines(c.logText), before + 1);
        }
        if (c.labels.empty())
        {
            // FIRST was present after earlier cases, so its absence shows that a failed or empty
            // load does not leave old rows behind.
            EXPECT_FALSE(m_table.HasString("FIRST"));
        }
    }
}

TEST_F(StringTableTest, UserFileOverridesLabelsAndReloadStartsOver)
{
    m_world.Write("assets/strings.xml", Sheet({{"TITLE", "Skarvelans"}, {"OK", "OK"}}));
    m_world.Write("userdata/Skarvelans/string_extra.xml",
                  Sheet({{"TITLE", "Skarvelans (modded)"}, {"NEW", "x"}}));
    Rescan();

    ASSERT_TRUE(m_table.Reload());
    // Load merges into the table: TITLE is replaced, NEW is added, and OK, which the user file
    // lacks, keeps its text. The reload further down drops both changes because it reads the
    // assets file alone.
    ASSERT_TRUE(m_table.Load("user:string_extra.xml"));
    EXPECT_EQ(m_table.GetString("TITLE"), str("Skarvelans (modded)"));
    EXPECT_EQ(m_table.GetString("OK"), str("OK"));
    EXPECT_EQ(m_table.GetString("NEW"), str("x"));

    ASSERT_TRUE(m_table.Reload());
    EXPECT_EQ(m_table.GetString("TITLE"), str("Skarvelans"));
    EXPECT_FALSE(m_table.HasString("NEW"));
}

TEST_F(StringTableTest, MissingFileLeavesEveryLookupMissing)
{
    ASSERT_TRUE(LoadAlone(Sheet({{"TITLE", "Skarvelans"}})));
    // TITLE was loaded before the file is removed, so the marker below shows that a failed reload
    // empties the table and does not keep the old strings.
    std::filesystem::remove(m_world / "assets/strings.xml");
    Rescan();

    EXPECT_FALSE(m_table.Reload());
    EXPECT_FALSE(m_table.Load("user:strings_missing.xml"));
    EXPECT_EQ(m_table.GetString("TITLE"), str("#####"));
    EXPECT_EQ(m_table.GetString(""), str("#####"));
    EXPECT_EQ(CountLogLines("String file strings.xml not found"), 1);
}

TEST_F(StringTableTest, FilesThatAreNotStringTablesAreRefusedAndEarlierStringsStay)
{
    // The generator starts from a fixed seed, so each run tests the same bytes. Its unsigned
    // arithmetic wraps by design, and the top byte is taken because the low bits of such a
    // generator repeat after a short period.
    std::string noise(4096, '\0');
    uint32_t seed = 27;
    for (char& byte : noise)
    {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<char>(seed >> 24);
    }
    // Each pass wraps the text once more, giving cells nested 1000 deep with no table around them.
    // The compressed twin below shows that the content is judged after unpacking as well.
    std::string nesting;
    for (int i = 0; i < 1000; ++i)
        nesting = "<Cell>" + nesting + "</Cell>";
    struct TCase
    {
        const char* name;
        std::string bytes;
    };
    const TCase cases[] = {
        {"noise.xml", noise},
        {"nesting.xml", nesting},
        {"empty.xml", ""},
        {"nestingz.xml", Zxml(nesting)},
    };
    m_world.Write("assets/strings.xml", Sheet({{"TITLE", "Skarvelans"}}));
    for (const TCase& c : cases)
        m_world.Write(std::string("assets/") + c.name, c.bytes);
    Rescan();
    // The good table is loaded first so that each refused Load can be shown to leave TITLE alone,
    // unlike a Reload, which would clear it.
    ASSERT_TRUE(m_table.Reload());

    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(m_table.Load(c.name));
        EXPECT_EQ(CountLogLines(std::string("String file ") + c.name + " is not a string table"), 1);
        EXPECT_EQ(m_table.GetString("TITLE"), str("Skarvelans"));
    }
}

TEST_F(StringTableTest, StringTestMasksEveryCharacterButSpaces)
{
    ASSERT_TRUE(LoadAlone(Sheet({{"PLAIN", "Ab c"}, {"ACCENTED", "Gr\u00FC\u00DFe %1%"}})));
    TSettings::Set("stringtest", "1");

    EXPECT_EQ(m_table.GetString("PLAIN"), str("xx x"));
    // Masking works on the expanded text and counts characters, not bytes: the five letters and
    // the euro sign become five and one x, although three of those characters take more than one
    // byte in UTF-8.
    EXPECT_EQ(m_table.GetString("ACCENTED", "\u20AC"), str("xxxxx x"));
    EXPECT_EQ(m_table.GetString("ABSENT"), str("#####")) << "the marker itself is never masked";

    // Read once per run: a later change of the setting does not count until the cache is forgotten.
    TSettings::Set("stringtest", "0");
    EXPECT_EQ(m_table.GetString("PLAIN"), str("xx x"));
    TStringTable::ForgetStringTestSetting();
    EXPECT_EQ(m_table.GetString("PLAIN"), str("Ab c"));
}

TEST_F(StringTableTest, FlashLabelsPreferTheTablePrefix)
{
    ASSERT_TRUE(LoadAlone(Sheet({{"FLASH_B", "b"}, {"FLASH_A", "a"}, {"flash01_02", "n"}, {"OTHER", "o"}})));
    // The list starts with an entry of its own to show that labels are appended and not put in
    // place of what is there. The two FLASH_ labels are stored as B, A and come back sorted; while
    // such labels exist, flash01_02 is passed over.
    std::vector<std::pair<str, str>> labels = {{"KEPT", "k"}};
    m_table.GetFlashLabels(labels);
    const std::vector<std::pair<str, str>> prefixed = {{"KEPT", "k"}, {"FLASH_A", "a"}, {"FLASH_B", "b"}};
    EXPECT_EQ(labels, prefixed);

    // Without such labels, every label the numbered pattern does not reject, in byte order.
    ASSERT_TRUE(LoadAlone(Sheet({{"flash01_02", "n"},
                                 {"flash7x", "s"},
                                 {"flash", "f"},
                                 {"fla", "p"},
                                 {"", "e"},
                                 {"flbsh", "-"},
                                 {"flashx", "-"},
                                 {"Title", "-"}})));
    labels.clear();
    m_table.GetFlashLabels(labels);
    // A label that ends before it can differ from "flash" passes, which lets in "fla" and even the
    // empty label. "flbsh" and "Title" differ in a letter, and "flashx" has a letter straight
    // after the word, where "flash7x" has a digit.
    const std::vector<std::pair<str, str>> numbered = {
        {"", "e"}, {"fla", "p"}, {"flash", "f"}, {"flash01_02", "n"}, {"flash7x", "s"}};
    EXPECT_EQ(labels, numbered);
}

TEST_F(StringTableTest, ShippedStringFileReads)
{
    // The program's own table, read as the game reads it.
    std::optional<std::string> bytes = ReadWholeFile(RepositoryPath("assets/strings.xml").string());
    ASSERT_TRUE(bytes.has_value());
    ASSERT_TRUE(LoadAlone(*bytes));
    EXPECT_EQ(m_table.GetString("BUTTON_OK"), str("OK"));
    EXPECT_EQ(m_table.GetString("MAINMENU_QUIT_CONFIRM"), str("Leave Skarvelans and return to the desktop?"));
    EXPECT_EQ(m_table.GetString("HUD_HIT_CHANCE", "73"), str("Hit chance: 73%"));
    EXPECT_EQ(m_table.GetString("HUD_FUNDS", "$1,000"), str("Funds & reserves: $1,000"));
    // Messages about a missing or refused table begin with these words, so a count of zero shows
    // that the load raised neither.
    EXPECT_EQ(CountLogLines("String file"), 0);
}

} // namespace
} // namespace TStringTableTestFile
} // namespace KW50
