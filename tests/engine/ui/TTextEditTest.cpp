/*
 * Feeds TTextEdit with characters through OnChar and keys through OnKeyDown, then compares the
 * stored text, the text its window shows, the cursor and what was reported. There are two kinds of
 * report: a refusal reaches OnEdit at once, where TRecordingEdit notes it, while a change is
 * posted as a message and seen by the listener only once the manager processes its queue. The bool
 * answer of a key or character tells whether the edit keeps it; false leaves it to the layer.
 */
#include "engine/ui/TTextEdit.h"
#include "engine/foundation/TClock.h"
#include "engine/foundation/TLoader.h"
#include "tests/engine/ui/WidgetTestFixture.h"

#include <string>
#include <vector>

namespace KW50
{
namespace TTextEditTestFile
{
namespace
{

// A text edit that records the refusals it is told of as "refused <character>".
class TRecordingEdit : public TTextEdit
{
public:
    // Notes refusals and passes each call on to TTextEdit, so the recording does not alter the
    // decisions under test.
    bool OnEdit(int32_t kind, int32_t character) override
    {
        if (kind == kEditRefused)
            Seen().push_back("refused " + std::to_string(character));
        return TTextEdit::OnEdit(kind, character);
    }
};

// Text edits in a dialog layer; a listener records the change messages as "listener:<name>".
class TextEditTest : public WidgetTest
{
protected:
    // The loader may still be reading a queued picture from the memory files that the base class frees:
    // they go while a load in progress has ended and no other can start.
    void TearDown() override
    {
        TLoader* loader = TLoader::Get();
        const bool held = loader && loader->HoldForDeviceLoss();
        for (const auto& [name, bytes] : m_files)
            AddMemoryFile(name.c_str(), nullptr, 0);
        // Only a hold that was obtained is given back, and this must come before the base class
        // tears the rest down.
        if (held)
            loader->ReleaseDeviceHold();
        WidgetTest::TearDown();
    }
    void SetUp() override
    {
        WidgetTest::SetUp();
        StartDialog();
    }
    // Kept apart from SetUp so that a fixture which starts the engine in another way can set up
    // the same layer and listener.
    void StartDialog()
    {
        m_dialog = PushModal("dialog", TRect(0, 0, 300, 200));
        m_manager->AddMessageListener(new TRecordingListener(true));
    }

    // Builds an edit named "edit", the name that ChangeMessages looks for. Empty fields leave a
    // comma before the closing brace, which a Lua table allows.
    TRecordingEdit* MakeEdit(const std::string& fields)
    {
        auto* edit =
            Build(m_dialog, new TRecordingEdit, "{ name = 'edit', w = 200, h = 24, " + fields + " }");
        Seen().clear();
        return edit;
    }
    // Types the character; the answer of the edit.
    static bool Type(TTextEdit* edit, int32_t code) { return edit->OnChar(str(code)); }
    // What the edit's text window shows.
    static str Shown(TTextEdit* edit) { return edit->TText::GetText(); }
    // Delivers the queued messages and counts those the listener saw from "edit". Seen is cleared
    // first, so refusals have to be checked before this call, and delivered messages are not
    // counted again by the next one.
    int ChangeMessages()
    {
        Seen().clear();
        m_manager->ProcessMessages();
        int count = 0;
        for (const std::string& seen : Seen())
            count += seen == "listener:edit" ? 1 : 0;
        return count;
    }

    TModalWindow* m_dialog = nullptr;
};

TEST_F(TextEditTest, TheLengthLimitRefusesTheEleventhCharacter)
{
    TTextEdit* edit = MakeEdit("length = 10");
    for (char c : std::string("abcdefghij"))
        EXPECT_TRUE(Type(edit, c));
    EXPECT_FALSE(Type(edit, 'k'));
    // 107 is the code of 'k': the character that did not fit is named in the refusal, and the text
    // and cursor stay at ten.
    EXPECT_EQ(Seen(), std::vector<std::string>{"refused 107"});
    EXPECT_EQ(edit->GetText(), str("abcdefghij"));
    EXPECT_EQ(edit->GetCursor(), 10);
    EXPECT_EQ(ChangeMessages(), 10) << "none for the refused character";
}

TEST_F(TextEditTest, IgnoredCharactersAreNotInsertedButStillCountAsAChange)
{
    // The ignore field is a set of single characters, here a space and a minus. Both are answered
    // as handled and dropped, so four typed characters leave "ab" but post four changes.
    TTextEdit* edit = MakeEdit("ignore = ' -'");
    for (int32_t c : {'a', ' ', 'b', '-'})
        EXPECT_TRUE(Type(edit, c));
    EXPECT_EQ(edit->GetText(), str("ab"));
    EXPECT_EQ(ChangeMessages(), 4);
}

// A text edit that takes every character its font lacks, as a subclass with a font of its own would.
class TAnyGlyphEdit : public TTextEdit
{
public:
    // Says yes to each insertion, which skips the font check that TTextEdit makes there, and
    // leaves other kinds of edit to the base class.
    bool OnEdit(int32_t kind, int32_t character) override
    {
        return kind == kEditInsert || TTextEdit::OnEdit(kind, character);
    }
};

TEST_F(TextEditTest, CharactersBeyondAsciiNeedUtf8OrAPassword)
{
    // This is the code point of an e with an acute accent. The edit stores it as the two UTF-8
    // bytes C3 A9, the text expected below.
    const int32_t eAcute = 0xE9;
    const struct
    {
        const char* fields;
        bool handled;
        const char* text;
    } cases[] = {
        {"utf8 = false", false, ""},
        {"utf8 = false, password = true", true, "\xC3\xA9"},
        {"", true, "\xC3\xA9"}, // utf8 is on unless the description turns it off
    };
    for (const auto& c : cases)
    {
        // TAnyGlyphEdit keeps the fonts of the tests out of the question, so just the utf8 and
        // password fields decide the outcome.
        auto* edit = Build(m_dialog, new TAnyGlyphEdit, std::string("{ w = 200, h = 24, ") + c.fields + " }");
        EXPECT_EQ(Type(edit, eAcute), c.handled) << c.fields;
        EXPECT_EQ(edit->GetText(), str(c.text)) << c.fields;
    }
}

TEST_F(TextEditTest, ACharacterMissingFromTheFontsIsRefused)
{
    // The fonts of the tests have ASCII only.
    TTextEdit* edit = MakeEdit("");
    // 0xE9 is 233, the number in the refusal. The 'e' that follows is accepted, so a refusal does
    // not block later typing.
    EXPECT_FALSE(Type(edit, 0xE9));
    EXPECT_EQ(Seen(), std::vector<std::string>{"refused 233"});
    EXPECT_TRUE(Type(edit, 'e'));
    EXPECT_EQ(edit->GetText(), str("e"));
}

TEST_F(TextEditTest, APasswordShowsStarsAndTheCursorBlinksWhileFocused)
{
    TTextEdit* edit = MakeEdit("password = true, label = 'abc'");
    EXPECT_EQ(edit->GetText(), str("abc")) << "the label is the starting text";
    EXPECT_EQ(Shown(edit), str("***"));
    // The cursor starts behind the label, at 3, and two steps to the left put it at 1. That is why
    // the cursor mark appears after the first star further down.
    EXPECT_TRUE(edit->OnKeyDown(static_cast<int8_t>(kKeyLeft), 0));
    EXPECT_TRUE(edit->OnKeyDown(static_cast<int8_t>(kKeyLeft), 0));
    EXPECT_EQ(edit->GetCursor(), 1);

    // Without the focus the cursor never shows.
    edit->GetClock()->Reset(500);
    // 500 is a time at which the focused edit below does show its cursor, so its absence here is
    // due to the focus and not to the blinking.
    edit->Refresh();
    EXPECT_EQ(Shown(edit), str("***"));

    m_manager->SetFocus(edit);
    // The times are 400 apart and alternate between hidden and shown. The cursor mark is part of
    // the shown text, never of the text that GetText returns.
    const struct
    {
        int32_t time;
        const char* shown;
    } phases[] = {{100, "***"}, {500, "*<cursor>**"}, {900, "***"}, {1300, "*<cursor>**"}};
    for (const auto& p : phases)
    {
        edit->GetClock()->Reset(p.time);
        // The shown text is built anew by Refresh, so setting the clock alone would not bring the
        // cursor in or take it out.
        edit->Refresh();
        EXPECT_EQ(Shown(edit), str(p.shown)) << p.time;
    }
}

TEST_F(TextEditTest, RefusedMovesAndDeletionsAreReported)
{
    // With the label 'ab' the cursor starts at 2, so two Left presses bring it to the start and
    // none leaves it at the end. Backspace arrives as a character and is answered false, while the
    // keys are answered true although they do nothing. The refusal is reported either way.
    const struct
    {
        const char* what;
        int32_t cursorMoves; // Left presses before the key
        bool isChar;
        int32_t key;
        bool answer;
    } cases[] = {
        {"Backspace at the start", 2, true, kKeyBackspace, false},
        {"Left at the start", 2, false, kKeyLeft, true},
        {"Delete at the end", 0, false, kKeyDelete, true},
        {"Right at the end", 0, false, kKeyRight, true},
    };
    for (const auto& c : cases)
    {
        TTextEdit* edit = MakeEdit("label = 'ab'");
        for (int32_t i = 0; i < c.cursorMoves; ++i)
            edit->OnKeyDown(static_cast<int8_t>(kKeyLeft), 0);
        // Drops whatever the cursor moves may have recorded, so the list holds the tested key
        // alone.
        Seen().clear();
        const bool answer = c.isChar ? Type(edit, c.key) : edit->OnKeyDown(static_cast<int8_t>(c.key), 0);
        EXPECT_EQ(answer, c.answer) << c.what;
        EXPECT_EQ(Seen(), std::vector<std::string>{"refused " + std::to_string(c.key)}) << c.what;
        EXPECT_EQ(edit->GetText(), str("ab")) << c.what;
        EXPECT_EQ(ChangeMessages(), 0) << c.what;
    }
}

TEST_F(TextEditTest, EditingInsideTheText)
{
    TTextEdit* edit = MakeEdit("label = 'acd'");
    // The label leaves the cursor at 3 and two steps take it to 1, between 'a' and 'c'. The 'b'
    // goes in there and moves it to 2, Delete then removes the 'c' behind the cursor, and
    // Backspace the 'b' in front of it.
    edit->OnKeyDown(static_cast<int8_t>(kKeyLeft), 0);
    edit->OnKeyDown(static_cast<int8_t>(kKeyLeft), 0);
    Type(edit, 'b');
    EXPECT_EQ(edit->GetText(), str("abcd"));
    EXPECT_EQ(edit->GetCursor(), 2);
    edit->OnKeyDown(static_cast<int8_t>(kKeyDelete), 0);
    EXPECT_EQ(edit->GetText(), str("abd"));
    Type(edit, kKeyBackspace);
    EXPECT_EQ(edit->GetText(), str("ad"));
    EXPECT_EQ(edit->GetCursor(), 1);
    EXPECT_EQ(ChangeMessages(), 2) << "typing and Backspace post changes, Delete does not";
}

TEST_F(TextEditTest, TabMovesTheFocusThroughTheShownEditsOfTheLayer)
{
    auto* a = Build(m_dialog, new TTextEdit, "{ name = 'a', w = 100, h = 20 }");
    auto* b = Build(m_dialog, new TTextEdit, "{ name = 'b', w = 100, h = 20 }");
    auto* c = Build(m_dialog, new TTextEdit, "{ name = 'c', w = 100, h = 20 }");
    ASSERT_NE(a->GetGroup(), nullptr);
    // Edits of one layer share a single group, in the order in which they were built, and that is
    // the order Tab follows.
    EXPECT_EQ(*a->GetGroup(), (TTextEdit::TGroup{a, b, c}));
    EXPECT_EQ(b->GetGroup(), a->GetGroup());
    // A hidden edit keeps its place in the group but is passed over, so Tab goes from a straight
    // to c and from c round to a.
    b->SetVisible(false);

    m_manager->SetFocus(a);
    // The focus moves although the answer is false, so the return value does not tell whether Tab
    // had an effect.
    EXPECT_FALSE(Type(a, kKeyTab));
    EXPECT_EQ(m_manager->GetFocus(), c);
    Type(c, kKeyTab);
    EXPECT_EQ(m_manager->GetFocus(), a);

    // An edit that leaves takes itself out of the group.
    m_dialog->RemoveChild(c);
    // The edit is taken out of its parent first and then deleted here. The group must drop it too,
    // or the next Tab would follow a pointer to a deleted edit.
    delete c;
    EXPECT_EQ(*a->GetGroup(), (TTextEdit::TGroup{a, b}));
    Type(a, kKeyTab);
    EXPECT_EQ(m_manager->GetFocus(), a) << "no other edit is shown";
}

// The desktop's clipboard needs the real window system, so these edits live on the OpenGL back end.
class TextEditPasteTest : public TextEditTest
{
protected:
    // Takes the place of the inherited SetUp without calling it, so the engine is started once,
    // and StartDialog has to be called here as well.
    void SetUp() override
    {
        StartEngine(kWidth, kHeight, false);
        StartDialog();
    }
};

TEST_F(TextEditPasteTest, APasteReplacesTheTextWithTheFilteredClipboard)
{
    // Tabs, line ends and ignored characters are dropped, and the rest is cut to the length limit.
    // Two cases refuse the paste and keep "old": an empty clipboard, and a character beyond ASCII
    // with utf8 off. A clipboard of nothing but dropped characters is still a paste and leaves the
    // text empty.
    const struct
    {
        const char* clipboard;
        const char* fields;
        int8_t key;
        int32_t modifiers;
        bool answer;
        const char* text;
    } cases[] = {
        {"ab\tc\nd", "", 'V', kModControl, true, "abcd"},
        {"ab\tc\nd", "", static_cast<int8_t>(kKeyPaste), 0, true, "abcd"},
        {"abcdef", "length = 3", 'V', kModControl, true, "abc"},
        {"a-b-c", "ignore = '-'", 'V', kModControl, true, "abc"},
        {"caf\xC3\xA9", "", 'V', kModControl, true, "caf\xC3\xA9"},
        {"caf\xC3\xA9", "utf8 = false", 'V', kModControl, false, "old"},
        {"", "", 'V', kModControl, false, "old"},
        {"\t\n", "", 'V', kModControl, true, ""},
        {"abc", "", 'V', 0, true, "old"}, // a plain V is no paste
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(TPlatform::Get()->StringToClipboard(c.clipboard));
        TTextEdit* edit = MakeEdit(std::string("label = 'old'") + (*c.fields ? ", " : "") + c.fields);
        EXPECT_EQ(edit->OnKeyDown(c.key, c.modifiers), c.answer) << c.clipboard << " " << c.fields;
        EXPECT_EQ(edit->GetText(), str(c.text)) << c.clipboard << " " << c.fields;
        // After a paste the cursor stands at the end of the new text; where the old text is kept,
        // it stays behind that.
        EXPECT_EQ(edit->GetCursor(), str(c.text).Length());
        EXPECT_EQ(ChangeMessages(), 0) << "a paste posts no change message";
    }
}

TEST_F(TextEditTest, ControlAndAltCombinationsTravelOnToTheHotKeys)
{
    TTextEdit* edit = MakeEdit("");
    // Combinations with Control or Alt are answered false so that hot keys can still get them. A
    // plain or shifted letter is answered true, since its character is on the way to the edit.
    const struct
    {
        int8_t key;
        int32_t modifiers;
        bool answer;
    } cases[] = {
        {'Z', kModControl, false}, {'Z', kModAlt, false}, {'Z', 0, true},
        {'Z', kModShift, true},    {0x60, 0, false},      {static_cast<int8_t>(kKeyUp), 0, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edit->OnKeyDown(c.key, c.modifiers), c.answer) << int(c.key) << " " << c.modifiers;
}

TEST_F(TextEditTest, EnterAndEscapeAreLeftToTheLayer)
{
    TTextEdit* edit = MakeEdit("label = 'x'");
    // Enter and Escape come in as characters, but the edit neither inserts them nor posts a
    // change, and its false answer lets the layer act on them.
    EXPECT_FALSE(Type(edit, kKeyEnter));
    EXPECT_FALSE(Type(edit, kKeyEscape));
    EXPECT_EQ(edit->GetText(), str("x"));
    EXPECT_EQ(ChangeMessages(), 0);
}

} // namespace
} // namespace TTextEditTestFile
} // namespace KW50
