/*
 * Covers a process-wide settings store, filled by Set, by an XML document or from
 * assets/settings.xml, and the cheat mode derived from it. Setting the encryption key, the cheat
 * code or the computer id re-evaluates that mode and writes it to "cheatmode" without telling the
 * hook; the hook then sees the change that caused it. Because the store and the hook are shared by
 * all tests, the fixture resets both before and after each one. The file tests also switch the
 * current folder, as the file is looked up relative to it.
 */
#include "engine/foundation/TSettings.h"

#include "engine/foundation/TCodeCipher.h"
#include "tests/engine/foundation/CheatCodeMaker.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace KW50;

namespace TSettingsTestFile
{
namespace
{

// Passed as the default so that a missing key can be told from one stored with an empty value.
const char* const kAbsent = "<absent>";
const char* const kComputerId = "SKV-7F3A-0042";
// Has 12 characters, of which the cipher uses the first 9; a test that needs a different key must
// change it within those.
const char* const kKeyText = "Tq9zWm4cRx1L";

// The key text as the cipher uses it: its first 9 characters and the default suffix.
std::string UsedKey(const std::string& keyText)
{
    return keyText.substr(0, 9) + kDefaultCodeKeySuffix;
}

struct THookCall
{
    std::string key;
    std::string value;
    std::string cheatModeSeen;
};

// The hook is a plain function with no context argument, so it records into a global that Reset
// empties.
std::vector<THookCall> g_hookCalls;

void RecordingHook(const str& key, const str& value)
{
    // Reads the store from inside Set, so Set must not call the hook while holding a lock that Get
    // cannot enter again.
    g_hookCalls.push_back({key.CStr(), value.CStr(), TSettings::Get("cheatmode", kAbsent).CStr()});
}

class TSettingsTest : public testing::Test
{
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset()
    {
        TSettings::Clear();
        TSettings::SetHook(nullptr);
        g_hookCalls.clear();
    }

    static void LoadDocument(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        // On malformed XML this leaves only the helper; the calling test goes on, with nothing
        // loaded.
        ASSERT_FALSE(document.Error()) << document.ErrorDesc();
        LoadSettingsDocument(document);
    }
};

} // namespace

TEST_F(TSettingsTest, SwitchesAreOnForNonZeroDecimalNumbers)
{
    struct TCase
    {
        const char* value;
        bool enabled;
    };
    // The number is read from the front of the text: "1x" counts as 1, while "x1" has no leading
    // number and counts as 0. A leading blank or sign is accepted.
    const TCase cases[] = {
        {"0", false}, {"no", false}, {"true", false}, {"yes", false}, {"", false},  {"x1", false},
        {"1", true},  {"7", true},   {"-3", true},    {"1x", true},   {" 2", true}, {"+5", true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        TSettings::Set("switch", c.value);
        EXPECT_EQ(c.enabled, IsSettingEnabled("switch"));
    }
    EXPECT_FALSE(IsSettingEnabled("missing"));
}

TEST_F(TSettingsTest, GetGivesTheDefaultOnlyForAnAbsentKeyAndNeverInserts)
{
    // Two different defaults are needed: had the first read stored "d", the second would return it
    // instead of "e".
    EXPECT_EQ(str("d"), TSettings::Get("width", "d"));
    EXPECT_EQ(str("e"), TSettings::Get("width", "e")) << "the first read stored nothing";

    TSettings::Set("width", "");
    EXPECT_EQ(str(""), TSettings::Get("width", "d"));

    TSettings::Set("width", "1024");
    TSettings::Set("width", "800");
    EXPECT_EQ(str("800"), TSettings::Get("width", "d"));
    EXPECT_EQ(str("d"), TSettings::Get("Width", "d")) << "keys are case-sensitive";
}

TEST_F(TSettingsTest, HookSeesEveryChangeAfterTheCheatModeOnlyWhileInstalled)
{
    TSettings::Set("before", "1");
    TSettings::SetHook(RecordingHook);
    TSettings::Set("viewportscale", "1.5");
    TSettings::Set("cheatcode", "AAAA");
    TSettings::SetHook(nullptr);
    TSettings::Set("after", "1");

    ASSERT_EQ(2u, g_hookCalls.size());
    EXPECT_EQ("viewportscale", g_hookCalls[0].key);
    EXPECT_EQ("1.5", g_hookCalls[0].value);
    EXPECT_EQ(kAbsent, g_hookCalls[0].cheatModeSeen);
    // The cheat mode is written straight into the store: the hook hears of "cheatcode" only, after the
    // evaluation has run.
    EXPECT_EQ("cheatcode", g_hookCalls[1].key);
    EXPECT_EQ("0", g_hookCalls[1].cheatModeSeen);
}

TEST_F(TSettingsTest, CheatModeFollowsTheCodeTheKeyAndTheComputerId)
{
    // The steps change one input at a time, so each result has one cause. The mode turns on only
    // when the code, decrypted with the key, gives the computer id.
    TSettings::Set("encryptionkey", kKeyText);
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent)) << "no code yet";

    TSettings::Set("cheatcode", CheatCodeMaker::MakeCode(UsedKey(kKeyText), kComputerId));
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent)) << "no computer id yet";

    TSettings::Set("computerid", kComputerId);
    EXPECT_EQ(str("1"), TSettings::Get("cheatmode", kAbsent));

    TSettings::Set("computerid", "SKV-7F3A-0043");
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent)) << "a code for another machine";

    TSettings::Set("computerid", kComputerId);
    // Differs in the first character, inside the nine that count.
    TSettings::Set("encryptionkey", "Aq9zWm4cRx1L");
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent)) << "another key";

    TSettings::Set("encryptionkey", kKeyText);
    TSettings::Set("cheatcode", "");
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent)) << "an empty code";
}

TEST_F(TSettingsTest, OtherKeysDoNotReevaluateTheCheatMode)
{
    TSettings::Set("encryptionkey", kKeyText);
    TSettings::Set("computerid", kComputerId);
    TSettings::Set("cheatcode", CheatCodeMaker::MakeCode(UsedKey(kKeyText), kComputerId));
    ASSERT_EQ(str("1"), TSettings::Get("cheatmode", kAbsent));

    // The key normalisation changes, but nothing re-evaluates until one of the three keys is set.
    TSettings::Set("encryption", "morethan12");
    // The stored mode is now stale: "encryption" is not one of the keys that trigger an
    // evaluation, so only the explicit call below notices that the code no longer decrypts to the
    // id.
    EXPECT_EQ(str("1"), TSettings::Get("cheatmode", kAbsent));
    EvaluateCheatMode();
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent));
}

TEST_F(TSettingsTest, EvaluatingLeavesAnEmptyKeyEntryAndWritesCheatModeOff)
{
    TSettings::SetHook(RecordingHook);
    // On an empty store the evaluation leaves an empty key entry and the mode "0". It reads the
    // code and the id without inserting them, and neither of its writes reaches the hook.
    EvaluateCheatMode();
    EXPECT_EQ(str(""), TSettings::Get("encryptionkey", kAbsent));
    EXPECT_EQ(str(kAbsent), TSettings::Get("cheatcode", kAbsent));
    EXPECT_EQ(str(kAbsent), TSettings::Get("computerid", kAbsent));
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent));
    EXPECT_TRUE(g_hookCalls.empty());
}

TEST_F(TSettingsTest, ACodeThatDecryptsToNothingNeverMatchesAMissingComputerId)
{
    // A plain text made only of zero bytes decrypts to the empty text.
    TSettings::Set("encryptionkey", kKeyText);
    TSettings::Set("cheatcode", CheatCodeMaker::MakeCode(UsedKey(kKeyText), std::string(5, '\0')));
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent));
    // Absent and empty ids are both tried, because a plain comparison would find the empty
    // decrypted text equal to either one when read with an empty default.
    TSettings::Set("computerid", "");
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent));
}

TEST_F(TSettingsTest, DocumentStoresEveryChildOfTheRootAndLaterDuplicatesWin)
{
    // Only the first child node of an element counts: "mixed" keeps "lead" and drops the rest,
    // while "nested" starts with an element and so stores an empty value.
    LoadDocument("<?xml version=\"1.0\"?>\n"
                 "<anything>\n"
                 "  <!-- a comment -->\n"
                 "  <gamename>Skarvelans</gamename>\n"
                 "  <width size=\"9\">1024</width>\n"
                 "  <width>800</width>\n"
                 "  <empty/>\n"
                 "  <nested><inner>5</inner>text after</nested>\n"
                 "  <mixed>lead<b>bold</b>tail</mixed>\n"
                 "</anything>\n");
    EXPECT_EQ(str("Skarvelans"), TSettings::Get("gamename", kAbsent));
    EXPECT_EQ(str("800"), TSettings::Get("width", kAbsent));
    EXPECT_EQ(str(""), TSettings::Get("empty", kAbsent));
    EXPECT_EQ(str(""), TSettings::Get("nested", kAbsent)) << "its first child is not text";
    EXPECT_EQ(str("lead"), TSettings::Get("mixed", kAbsent));
    EXPECT_EQ(str(kAbsent), TSettings::Get("inner", kAbsent)) << "deeper elements are not settings";
    EXPECT_EQ(str(kAbsent), TSettings::Get("anything", kAbsent)) << "the root's name is not a setting";
    EXPECT_EQ(str(kAbsent), TSettings::Get("size", kAbsent));
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent)) << "evaluated once before storing";
}

TEST_F(TSettingsTest, DocumentCheatKeysReevaluateAsTheyArrive)
{
    const std::string code = CheatCodeMaker::MakeCode(UsedKey(kKeyText), kComputerId).CStr();
    const std::string xml = std::string("<settings><computerid>") + kComputerId +
                            "</computerid><encryptionkey>" + kKeyText + "</encryptionkey><cheatcode>" + code +
                            "</cheatcode></settings>";
    TSettings::SetHook(RecordingHook);
    LoadDocument(xml.c_str());
    EXPECT_EQ(str("1"), TSettings::Get("cheatmode", kAbsent));
    // One call per element, in document order. After the id and the key the code is still missing,
    // so the mode is "0"; the code arrives last and turns it to "1".
    ASSERT_EQ(3u, g_hookCalls.size());
    EXPECT_EQ("0", g_hookCalls[1].cheatModeSeen);
    EXPECT_EQ("1", g_hookCalls[2].cheatModeSeen);
}

// Worker threads read settings while the main thread still adds and replaces them: every read sees a
// whole value, old or new, and nothing else.
TEST_F(TSettingsTest, ReadersOnOtherThreadsMeetAWriterSafely)
{
    // The values differ in both letter and length, so a read that mixed the two would match
    // neither.
    const std::string first(64, 'a');
    const std::string second(96, 'b');
    TSettings::Set("stable", "kept");
    TSettings::Set("shared", first.c_str());
    TSettings::Set("switch", "1");
    constexpr int kReaders = 4;
    constexpr int kWrites = 4000;
    std::atomic<bool> writing{true};
    std::atomic<int> badReads{0};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r)
    {
        readers.emplace_back(
            [&]
            {
                while (writing.load())
                {
                    const str shared = TSettings::Get("shared", kAbsent);
                    const std::string text(shared.CStr(), static_cast<size_t>(shared.ByteLength()));
                    const bool whole =
                        (text == first && shared.Length() == 64) || (text == second && shared.Length() == 96);
                    const bool others = TSettings::Get("stable", kAbsent) == str("kept") &&
                                        IsSettingEnabled("switch") &&
                                        TSettings::Get("missing", kAbsent) == str(kAbsent);
                    if (!whole || !others)
                        ++badReads;
                    ++reads;
                }
            });
    }
    for (int i = 0; i < kWrites; ++i)
    {
        TSettings::Set("shared", (i % 2 == 0 ? second : first).c_str());
        // Each pass also adds a new key, so the store grows while the readers look things up; 4000
        // passes end with "added3999".
        TSettings::Set(("added" + std::to_string(i)).c_str(), std::to_string(i).c_str());
        if (i % 100 == 0)
            TSettings::Set("encryptionkey", kKeyText); // evaluates the cheat mode: reads and writes
    }
    // Must come before the joins, since the readers loop until it is cleared.
    writing.store(false);
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(badReads.load(), 0);
    // Without this, a run in which no reader got a turn would pass having checked nothing.
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(str("3999"), TSettings::Get("added3999", kAbsent));
}

namespace
{

// Runs in a fresh folder that holds only "assets/settings.xml" (when written), as the program folder does.
class TSettingsFileTest : public TSettingsTest
{
protected:
    void SetUp() override
    {
        TSettingsTest::SetUp();
        m_previous = std::filesystem::current_path();
        // A random part keeps parallel runs of the same test (other build folders) apart.
        m_folder = std::filesystem::temp_directory_path() /
                   ("settings-file-test-" + std::to_string(std::random_device{}()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "assets");
        std::filesystem::current_path(m_folder);
    }

    void TearDown() override
    {
        // The order matters: the folder has to stop being the current one before it is removed, as
        // Windows refuses to delete a current folder and elsewhere the process would be left in a
        // missing one.
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
        TSettingsTest::TearDown();
    }

    static void WriteSettingsFile(const std::string& bytes)
    {
        // Binary mode keeps the line ends and the byte order mark as given, and the stream closes
        // on return, so the file is complete before it is loaded.
        std::ofstream file("assets/settings.xml", std::ios::binary);
        file << bytes;
    }

private:
    std::filesystem::path m_previous;
    std::filesystem::path m_folder;
};

} // namespace

TEST_F(TSettingsFileTest, FileSettingsAreStoredWithLaterDuplicatesWinning)
{
    WriteSettingsFile("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                      "<settings>\r\n"
                      "  <gamename>Skarvelans</gamename>\r\n"
                      "  <width>1024</width>\r\n"
                      "  <width>800</width>\r\n"
                      "</settings>\r\n");
    EXPECT_TRUE(LoadSettingsFile());
    EXPECT_EQ(str("Skarvelans"), TSettings::Get("gamename", kAbsent));
    EXPECT_EQ(str("800"), TSettings::Get("width", kAbsent));
    EXPECT_EQ(str("0"), TSettings::Get("cheatmode", kAbsent));
}

TEST_F(TSettingsFileTest, AnUnusableFileStoresNothing)
{
    const char* const unusable[] = {
        nullptr, // no file at all
        "",
        "<settings><width>1024</width><height>768</settings>",
        "not xml",
    };
    for (const char* bytes : unusable)
    {
        SCOPED_TRACE(bytes != nullptr ? bytes : "<missing>");
        // Removes the file of the previous case; this does nothing if there is none.
        std::filesystem::remove("assets/settings.xml");
        if (bytes != nullptr)
        {
            WriteSettingsFile(bytes);
        }
        EXPECT_FALSE(LoadSettingsFile());
        // The third text has a well-formed width before its mismatched tag, so a loader that
        // stored elements while still parsing would leave 1024 here.
        EXPECT_EQ(str(kAbsent), TSettings::Get("width", kAbsent));
        EXPECT_EQ(str(kAbsent), TSettings::Get("cheatmode", kAbsent)) << "not even evaluated";
        EXPECT_EQ(str(kAbsent), TSettings::Get("encryptionkey", kAbsent));
    }
}
} // namespace TSettingsTestFile
