/*
 * Exercises the functions that screen scripts call on windows by running Lua against a small
 * dialog and checking both the script's answers and the C++ window tree. The fixture pushes a
 * modal window and lets MakeDialog fill it; Eval brings a Lua expression back as text, and
 * RunCases compares a table of such expressions. Lua globals and window state last for a whole
 * test, so later rows and checks build on earlier ones. Names that match no window are tried
 * throughout, since scripts may pass them without raising an error.
 */
#include "engine/sound/TSoundManager.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowTypes.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/RepositoryPath.h"

#include <filesystem>
#include <string>
#include <vector>

namespace KW50
{
namespace WindowScriptApiTestFile
{
namespace
{

// A dialog with a text, a toggle button and a plain window, built by the screen runtime from Lua.
class WindowScriptApiTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        // The modal window has to be on the stack before MakeDialog runs, because the new windows
        // are looked up below it.
        m_modal = PushModal("dialog", TRect(0, 0, 400, 300));
        // In Lua, kToggle or 1 yields 1 when no global kToggle is defined. The button 'go'
        // contains a text window and 'ok' has none, a difference the label test relies on.
        Lua("MakeDialog { Text { name = 'title', x = 0, y = 0, w = 100, h = 20, label = 'Hello' },"
            " Button { name = 'ok', x = 0, y = 30, w = 100, h = 20, type = kToggle or 1 },"
            " Window { name = 'plain', x = 0, y = 60, w = 100, h = 20 },"
            " Button { name = 'go', x = 120, y = 30, w = 60, h = 20,"
            "   Text { name = 'golabel', x = 0, y = 0, w = 60, h = 20, label = 'Go' } } }");
    }

    // Searches the whole subtree, so 'golabel' is found inside its button; the answer is null when
    // no window has the name.
    TWindow* Find(const char* name) const { return m_modal->FindChild(name, TWindow::kUnlimitedDepth); }

    // Runs the statements, then answers the Lua expression as text.
    std::string Eval(const std::string& statements, const std::string& expression)
    {
        // Statements and expression run as one chunk, and tostring turns booleans and numbers into
        // comparable text, such as "true" or "1". The line break keeps the assignment apart from
        // whatever ends the statements.
        Lua(statements + "\ngTestResult = tostring(" + expression + ")");
        return Script()->GetGlobalString("gTestResult").CStr();
    }

    // A row of RunCases. The expected text is a std::string of its own, so it can be taken from a
    // value computed while the table is built, such as a window's serial text.
    struct TCase
    {
        const char* statements;
        const char* expression;
        std::string expected;
    };
    // Rows run in order on the same script and windows; nothing is reset between them.
    void RunCases(const std::vector<TCase>& cases)
    {
        for (const TCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.statements) + " | " + c.expression);
            EXPECT_EQ(Eval(c.statements, c.expression), c.expected);
        }
    }

    TModalWindow* m_modal = nullptr;
};

TEST_F(WindowScriptApiTest, LabelsAreReadAndWrittenByName)
{
    // A wrong kind of window or a missing one is answered with a message in place of the label.
    // 'Bye' survives the row after it because neither 'missing' nor 'plain' can take a label.
    RunCases({
        {"", "GetLabel('title')", "Hello"},
        {"", "GetLabel('plain')", "plain_is_not_a_TText_window_or_TButton"},
        {"", "GetLabel('missing')", "missing_is_not_found"},
        {"SetLabel('title', 'Bye')", "GetLabel('title')", "Bye"},
        {"SetLabel('missing', 'x') SetLabel('plain', 'x')", "GetLabel('title')", "Bye"},
        // A button's label is its text window.
        {"", "GetLabel('go')", "Go"},
        {"SetLabel('go', 'Went')", "GetLabel('go')", "Went"},
        {"", "GetLabel('ok')", ""},
        {"SetLabel('ok', 'x')", "GetLabel('ok')", ""},
    });
    EXPECT_EQ(static_cast<TText*>(Find("title"))->GetText(), str("Bye"));
    EXPECT_EQ(static_cast<TText*>(Find("golabel"))->GetText(), str("Went"));
    EXPECT_EQ(Find("ok")->GetChildren().size(), 0u) << "a button without a label gets none";
}

TEST_F(WindowScriptApiTest, VisibilityAndToggleStatesFollowTheScript)
{
    // SetWindowVisible answers whether the window was found, not whether it is visible: hiding
    // 'plain' gives "true". Asking for the toggle state of a text or a missing window gives
    // "false".
    RunCases({
        {"", "SetWindowVisible('plain', false)", "true"},
        {"", "SetWindowVisible('missing', true)", "false"},
        {"", "GetButtonToggleState('ok')", "false"},
        {"SetButtonToggleState('ok', 1)", "GetButtonToggleState('ok')", "true"},
        {"SetButtonToggleState('ok', 0)", "GetButtonToggleState('ok')", "false"},
        {"", "GetButtonToggleState('title')", "false"},
        {"", "GetButtonToggleState('missing')", "false"},
    });
    EXPECT_EQ(Find("plain")->GetFlags() & TWindow::kFlagVisible, 0u);
    Lua("SetWindowVisible('plain', true)");
    EXPECT_NE(Find("plain")->GetFlags() & TWindow::kFlagVisible, 0u);
}

TEST_F(WindowScriptApiTest, ModalWindowsArePushedAndPoppedByTheirSerialText)
{
    // The depth is compared with its own starting value, so the test does not depend on how many
    // windows lie below the dialog.
    const std::string depth = Eval("", "GetWindowDepth()");
    const std::string serial = Eval("", "PushModal('extra')");
    TModalWindow* top = m_manager->GetTopModal();
    ASSERT_NE(top, m_modal);
    EXPECT_EQ(serial, top->GetSerialText().CStr());
    EXPECT_EQ(top->GetName(), str("extra"));
    EXPECT_EQ(std::stoi(Eval("", "GetWindowDepth()")), std::stoi(depth) + 1);
    // The serial text that PushModal returned identifies the window to pop, not the name 'extra'
    // it was given.
    Lua("DoPopModal('" + serial + "')");
    EXPECT_EQ(m_manager->GetTopModal(), m_modal);
    EXPECT_EQ(Eval("", "GetWindowDepth()"), depth);
    // A name that no modal window has pops nothing.
    Lua("DoPopModal('missing')");
    EXPECT_EQ(m_manager->GetTopModal(), m_modal);
}

TEST_F(WindowScriptApiTest, WindowsBelowTheCurrentParentAreDestroyedAndFocusedByName)
{
    Lua("RealSetFocus('title')");
    EXPECT_EQ(m_manager->GetFocus(), Find("title"));
    // An unknown name clears the focus; it does not leave it on 'title'.
    Lua("RealSetFocus('missing')");
    EXPECT_EQ(m_manager->GetFocus(), nullptr);
    Lua("DestroyWindow('plain') DestroyWindow('missing')");
    // The window is gone from the tree as soon as the call returns.
    EXPECT_EQ(Find("plain"), nullptr);
    EXPECT_NE(Find("title"), nullptr);
}

TEST_F(WindowScriptApiTest, CommandsHotKeysAndImagesAreFoundInTheTopModalWindow)
{
    // The row before the one with bad arguments leaves "false" in gTestResult, so a chunk that
    // stopped at an error could not produce the expected "true". In the last row gClicked stays 0
    // because setting a command does not run it.
    RunCases({
        {"", "ImageLoaded('title')", "false"},
        {"", "ImageLoaded('missing')", "false"},
        // Neither a missing button nor a value that is not a function raises an error.
        {"SetCommand('missing', function() end) SetCommand('ok', 42) _RegisterHotkey('', 'ok')", "true",
         "true"},
        {"gClicked = 0 SetCommand('ok', function() gClicked = gClicked + 1 end)", "gClicked", "0"},
    });
    Lua("_RegisterHotkey('x', 'ok')");
}

TEST_F(WindowScriptApiTest, ABitmapGetsItsPictureByName)
{
    // The file carries the extension .png, while scripts name the picture 'ui/dot' without it.
    AddPicture("ui/dot.png", 8, 4, [](int32_t, int32_t) { return 0xFF00FF00u; });
    Lua("MakeDialog { Bitmap { name = 'pic', x = 0, y = 90, w = 8, h = 4 } }");
    RunCases({
        {"", "ImageLoaded('pic')", "false"},
        {"_SetBitmap('title', 'ui/dot', 1) _SetBitmap('missing', 'ui/dot', 1)", "ImageLoaded('pic')",
         "false"},
        {"_SetBitmap('pic', 'ui/dot', 1)", "ImageLoaded('pic')", "true"},
    });
}

TEST_F(WindowScriptApiTest, CloseMessagesNameTheCurrentParent)
{
    // The message is kept in the global gClose so that the later rows can read its fields and post
    // it.
    RunCases({
        {"gClose = CreateCloseMessage()", "gClose.type", "1"},
        {"", "gClose.name", m_modal->GetSerialText().CStr()},
        // Posting something that is not a message is refused without a Lua error.
        {"PostMessage(gClose) PostMessage(42) PostMessage() PostMessageToParent(gClose) "
         "PostMessageToParent('x')",
         "true", "true"},
    });
}

TEST_F(WindowScriptApiTest, PositionsUseTheDescriptionsPlacementEncoding)
{
    // The dialog is 400 x 300 and the text 100 x 20.
    struct TPositionCase
    {
        const char* call;
        std::string rect;
    };
    // The encoding is that of the descriptions: 80000 centres, giving (400 - 100) / 2 = 150 and
    // (300 - 20) / 2 = 140, and 159900 is 160000 - 100, so the left edge lies at 400 - 100 = 300.
    // Unlike a description, the call also moves a window that already has a position. The last row
    // shows the text staying where the third put it.
    const std::vector<TPositionCase> cases = {
        {"SetPosition('title', 10, 20)", "10,20,110,40"},
        {"SetPosition('title', 80000, 80000)", "150,140,250,160"},
        {"SetPosition('title', 159900, 159980)", "300,280,400,300"},
        {"SetPosition('missing', 1, 1)", "300,280,400,300"},
    };
    for (const TPositionCase& c : cases)
    {
        SCOPED_TRACE(c.call);
        Lua(c.call);
        EXPECT_EQ(RectText(Find("title")->GetRect()), c.rect);
    }
}

TEST_F(WindowScriptApiTest, SoundsArePlayedByNameAndMissingOnesAreSkipped)
{
    auto* manager = new TSoundManager; // the facade deletes it
    manager->SetSuspended(true);
    AddFile("sounds/click.ogg", ReadWholeFile(RepositoryPath("assets/sounds/click.ogg")).value_or(""));
    // Counting from here makes the checks independent of instances that already exist. A sound
    // counts as an instance even while the manager is suspended.
    const size_t playing = manager->GetInstanceCount();
    Lua("PlaySound('sounds/missing') PlaySound('')");
    EXPECT_EQ(manager->GetInstanceCount(), playing);
    Lua("PlaySound('sounds/click')");
    EXPECT_EQ(manager->GetInstanceCount(), playing + 1);
}

TEST_F(WindowScriptApiTest, ClearingTheTopModalWindowLeavesItEmptyAtTheOrigin)
{
    Lua("ClearModalChildren()");
    EXPECT_TRUE(m_modal->GetChildren().empty());
    // The window loses its size as well as its position, yet stays on top of the stack.
    EXPECT_EQ(RectText(m_modal->GetRect()), "0,0,0,0");
    EXPECT_EQ(m_manager->GetTopModal(), m_modal);
}

} // namespace
} // namespace WindowScriptApiTestFile
} // namespace KW50
