#include "engine/foundation/EngineTrace.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/ui/TButton.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowScript.h"
#include "platform/PlatformEvents.h"
#include "platform/PlatformMessage.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/RepositoryPath.h"

#include <lua.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace KW50
{
namespace ScreenFlowTestFile
{
namespace
{

// Updates of the window manager a screen gets to react; each one wakes a waiting screen once.
constexpr int kMaxUpdates = 20;
// The first message type that is the scripts' own.
constexpr int32_t kUserMessage = 1000;

// The tree below a window as "name(child,child)", front to back.
std::string TreeText(const TWindow* window)
{
    std::string text = window->GetName().CStr();
    if (window->GetChildren().empty())
        return text;
    text += "(";
    bool first = true;
    for (const TWindow* child : window->GetChildren())
    {
        text += (first ? "" : ",") + TreeText(child);
        first = false;
    }
    return text + ")";
}

// Screens opened by Lua text from C++, as game code opens them, with the main-loop screen coroutine of
// "scripts/mainloop.lua" waiting for messages; buttons are pressed through platform events as the
// engine dispatches them.
class ScreenFlowTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        WidgetTest::SetUp();
        ScanFolder(RepositoryPath("assets/scripts").c_str(), "scripts/");
        ScanFolder(RepositoryPath("tests/data/scripts").c_str(), "scripts/");
        Lua("return dofile('scripts/mainloop.lua')");
        ASSERT_TRUE(MainLoopWaits());
    }

    bool MainLoopWaits() const
    {
        return Script()->IsYielded() && Script()->GetWaitState() == TWindowScript::kWaitForMessage;
    }

    // The value of a Lua expression as tostring gives it, read on the main state: a call from C++ made
    // while a screen is busy would only be queued for the screen.
    std::string Eval(const std::string& expression)
    {
        lua_State* state = Script()->GetMainLuaState();
        const int top = lua_gettop(state);
        const std::string chunk = "return tostring((" + expression + "))";
        std::string text = "<error>";
        if (luaL_loadstring(state, chunk.c_str()) == 0 && lua_pcall(state, 0, 1, 0) == 0)
            text = lua_tostring(state, -1);
        lua_settop(state, top);
        return text;
    }

    // Updates until the condition holds; false when it never did.
    bool UpdateUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < kMaxUpdates && !condition(); ++i)
            m_manager->Update();
        return condition();
    }

    // A press and a release in the middle of the window of the name in the top modal window.
    void Click(const char* name)
    {
        TWindow* window = FindInTopModal(name);
        ASSERT_NE(window, nullptr) << name;
        const TPoint middle = MiddleOf(*window);
        Dispatch(kEventMouseMove, middle.x, middle.y);
        Dispatch(kEventLeftDown, middle.x, middle.y);
        Dispatch(kEventLeftUp, middle.x, middle.y);
    }

    // Opens the test dialog from C++ and answers its modal window.
    TModalWindow*
    OpenTestDialog(const std::string& call = "gResult = DisplayDialog { 'scripts/testdialog.lua' }")
    {
        TModalWindow* below = m_manager->GetTopModal();
        Lua(call);
        TModalWindow* top = m_manager->GetTopModal();
        EXPECT_NE(top, below) << call;
        EXPECT_TRUE(MainLoopWaits());
        return top;
    }

    bool IsTop(const TModalWindow* modal) const { return m_manager->GetTopModal() == modal; }
};

TEST_F(ScreenFlowTest, ADialogIsBuiltFromItsScriptAndClosedByItsButton)
{
    TModalWindow* dialog = OpenTestDialog();
    EXPECT_EQ(TreeText(dialog), "testdialog(panel(more(morelabel),cancel(cancellabel),ok(oklabel),picture,"
                                "title))");
    EXPECT_EQ(dialog->GetParent(), m_screen);
    EXPECT_NE(dynamic_cast<TImage*>(FindInTopModal("picture")), nullptr);
    EXPECT_NE(dynamic_cast<TButton*>(FindInTopModal("ok")), nullptr);
    EXPECT_EQ(static_cast<TText*>(FindInTopModal("title"))->GetText(), str("#Test dialog"));
    EXPECT_EQ(Eval("gResult"), "nil") << "the dialog is still open";

    Click("ok");
    EXPECT_EQ(Eval("gOkPresses"), "1") << "the command set by name ran at the release";
    ASSERT_TRUE(UpdateUntil([&] { return IsTop(m_screen) && Eval("gResult") != "nil"; }));
    EXPECT_EQ(Eval("gResult"), "1");
    EXPECT_EQ(Eval("gOkPresses"), "1");
    EXPECT_TRUE(MainLoopWaits()) << "the main loop waits for the next screen";

    // Nothing to open: nothing is pushed and the main loop goes on waiting.
    Lua("DisplayDialog {} DisplayDialog { '' }");
    EXPECT_TRUE(IsTop(m_screen));
    EXPECT_TRUE(MainLoopWaits());
}

TEST_F(ScreenFlowTest, DoModalReturnsTheValueOfTheButtonThatClosedIt)
{
    struct TCase
    {
        const char* button;
        const char* result;
    };
    // "ok" closes with CloseWindow(1); "cancel" is a close button, which returns its own name.
    const TCase cases[] = {{"ok", "1"}, {"cancel", "cancel"}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.button);
        TModalWindow* dialog = OpenTestDialog("gResult = DoModal('scripts/testdialog.lua')");
        Click(c.button);
        ASSERT_TRUE(UpdateUntil([&] { return !IsTop(dialog) && Eval("gResult") != "nil"; }));
        EXPECT_EQ(Eval("gResult"), c.result);
        EXPECT_EQ(Eval("gReturnValue"), "nil") << "the value is handed over once";
        Lua("gResult = nil");
    }
}

TEST_F(ScreenFlowTest, ADialogOpenedFromADialogClosesBeforeItsOpener)
{
    TModalWindow* outer = OpenTestDialog();
    Click("more");
    TModalWindow* inner = m_manager->GetTopModal();
    ASSERT_NE(inner, outer);
    EXPECT_EQ(inner->GetParent(), outer) << "the inner dialog stacks on the outer one";
    EXPECT_EQ(static_cast<TText*>(FindInTopModal("title"))->GetText(), str("#Inner"));

    Click("ok");
    ASSERT_TRUE(UpdateUntil([&] { return IsTop(outer) && Eval("gInnerResult") != "nil"; }));
    EXPECT_EQ(Eval("gInnerResult"), "1");
    EXPECT_EQ(Eval("gResult"), "nil") << "the outer dialog is still open";

    Click("cancel");
    ASSERT_TRUE(UpdateUntil([&] { return IsTop(m_screen) && Eval("gResult") != "nil"; }));
    EXPECT_EQ(Eval("gResult"), "cancel");
    EXPECT_TRUE(MainLoopWaits());
}

TEST_F(ScreenFlowTest, WhatArrivesWhileTheScreenIsBusyIsTakenAtItsNextWait)
{
    TModalWindow* dialog = OpenTestDialog();
    // A call made from C++ runs inside the waiting screen, which it keeps busy until the next update.
    Lua("gInside = coroutine.running() ~= nil gBusy = true Yield() gBusy = false");
    EXPECT_EQ(Eval("gInside"), "true");
    ASSERT_EQ(Script()->GetWaitState(), TWindowScript::kWaitRunning);

    Click("ok");
    m_manager->PostMessage(new TMessage(kUserMessage, "first"));
    m_manager->PostMessage(new TMessage(kUserMessage, "second"));
    m_manager->ProcessMessages();
    EXPECT_EQ(Eval("gOkPresses"), "nil") << "the command waits for the screen";
    EXPECT_NE(Eval("#gCommandQueue"), "0");
    EXPECT_EQ(Eval("gMessageQueue[#gMessageQueue].name"), "second") << "queued in posting order";
    EXPECT_TRUE(IsTop(dialog));

    ASSERT_TRUE(UpdateUntil([&] { return IsTop(m_screen) && Eval("gResult") != "nil"; }));
    EXPECT_EQ(Eval("gBusy"), "false");
    EXPECT_EQ(Eval("gOkPresses"), "1");
    EXPECT_EQ(Eval("gResult"), "1");
    EXPECT_FALSE(IsTop(dialog));
}

TEST_F(ScreenFlowTest, PostedMessagesAreReadInOrderAndQueuedOnesNewestFirst)
{
    const std::string readUntilStop = "repeat gLastRead = WaitForMessage() if gLastRead then "
                                      "gSeen = gSeen .. gLastRead.name .. ';' end "
                                      "until gLastRead and gLastRead.name == 'stop'";
    struct TCase
    {
        const char* what;
        const char* before;
        std::vector<const char*> posted;
        const char* seen;
    };
    // Busy in Yield() until the next update, the screen finds the messages queued.
    const TCase cases[] = {
        {"waiting", "", {"first", "second", "stop"}, "first;second;stop;"},
        {"busy", "Yield() ", {"stop", "first", "second"}, "second;first;stop;"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Lua(std::string("gSeen = '' ") + c.before + readUntilStop);
        for (const char* name : c.posted)
            m_manager->PostMessage(new TMessage(kUserMessage, name));
        // Posted messages wait for the manager to deliver them, in posting order.
        EXPECT_EQ(Eval("gSeen"), "");
        m_manager->ProcessMessages();
        ASSERT_TRUE(UpdateUntil([&] { return MainLoopWaits() && Eval("gSeen") != ""; }));
        EXPECT_EQ(Eval("gSeen"), c.seen);
        EXPECT_EQ(Eval("#gMessageQueue"), "0");
    }
}

// A native function of the script that runs Lua text on the state it was called from: Lua that waits
// inside it waits across it.
int RunChunkNatively(lua_State* state)
{
    TScript* script = TScript::FromLuaState(state);
    if (script && lua_isstring(state, 1))
        script->DoLuaString(lua_tostring(state, 1));
    return 0;
}

TEST_F(ScreenFlowTest, AScreenWaitsInsideFilesProtectedCallsAndNativeCalls)
{
    const std::string wait = "repeat gGot = WaitForMessage() until gGot gGot = gGot.name";
    AddFile("scripts/waiting.lua", wait);
    lua_register(Script()->GetMainLuaState(), "RunChunkNatively", &RunChunkNatively);
    struct TCase
    {
        const char* where;
        std::string call;
    };
    const TCase cases[] = {
        {"dofile", "dofile('scripts/waiting.lua')"},
        {"pcall", "gOk = pcall(function() " + wait + " end)"},
        {"native", "RunChunkNatively('" + wait + "')"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.where);
        Lua("gGot = nil gAfter = nil " + c.call + " gAfter = true");
        EXPECT_EQ(Eval("gGot"), "nil");
        m_manager->Update();
        EXPECT_EQ(Eval("gAfter"), "nil") << "a wake-up without a message goes on waiting";
        ASSERT_TRUE(MainLoopWaits());

        m_manager->PostMessage(new TMessage(kUserMessage, c.where));
        m_manager->ProcessMessages();
        EXPECT_EQ(Eval("gGot"), c.where);
        EXPECT_EQ(Eval("gAfter"), "true");
        EXPECT_TRUE(MainLoopWaits());
    }
    EXPECT_EQ(Eval("gOk"), "true");
}

std::vector<std::string>& TracedSteps()
{
    static std::vector<std::string> steps;
    return steps;
}

void RecordStep(const char* step)
{
    TracedSteps().emplace_back(step);
}

TEST_F(ScreenFlowTest, ClosingTheMainWindowLeavesTheWaitingScreensStackAsItWas)
{
    OpenTestDialog();
    lua_State* state = Script()->GetLuaState();
    const int height = lua_gettop(state);
    TracedSteps().clear();
    SetEngineTraceSink(&RecordStep);
    PlatformDispatchMessage({kMsgClose, 0, 0});
    SetEngineTraceSink(nullptr);
    EXPECT_EQ(TracedSteps(), std::vector<std::string>{"window script close step"});
    EXPECT_EQ(Script()->GetLuaState(), state);
    EXPECT_EQ(lua_gettop(state), height);
    EXPECT_TRUE(MainLoopWaits());
}

// A dialog that fails, however it fails, is closed with a log line naming its script; the dialog beneath it
// keeps working and the main loop goes on waiting.
TEST_F(ScreenFlowTest, AFailedDialogIsClosedAndTheScreenBeneathKeepsWorking)
{
    const std::string built =
        "MakeDialog { name = 'broken', Button { name = 'fail', x = 0, y = 0, w = 40, h = 16, "
        "command = function() error('the command failed') end } }\n";
    struct TCase
    {
        const char* file;
        std::string script;
        const char* logged; // what the one log line gives as the failure
        const char* press;  // a button of the broken dialog to press, or null
    };
    const TCase cases[] = {
        {"scripts/syntax.lua", "MakeDialog { name = \n", "unexpected symbol near '<eof>'", nullptr},
        {"scripts/running.lua", built + "local x = nil + 1\n", "attempt to perform arithmetic", nullptr},
        {"scripts/table.lua", built + "error({})\n", "(error object is a table value)", nullptr},
        {"scripts/command.lua", built, "the command failed", "fail"},
    };
    TModalWindow* outer = OpenTestDialog();
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.file);
        AddFile(c.file, c.script);
        Lua(std::string("gBroken = DisplayDialog { '") + c.file + "' }");
        if (c.press)
        {
            ASSERT_FALSE(IsTop(outer));
            Click(c.press);
        }
        ASSERT_TRUE(UpdateUntil([&] { return IsTop(outer); }));
        EXPECT_EQ(CountInLog(std::string("Screen script ") + c.file + " failed and its window is closed: "),
                  1);
        EXPECT_EQ(CountInLog(c.logged), 1) << LogText();
        EXPECT_EQ(Eval("gBroken"), "nil");
        EXPECT_TRUE(MainLoopWaits());
    }
    EXPECT_EQ(CountInLog("Lua error: "), 0) << "each failure is logged once, by its screen's guard";

    Click("ok");
    ASSERT_TRUE(UpdateUntil([&] { return IsTop(m_screen) && Eval("gResult") != "nil"; }));
    EXPECT_EQ(Eval("gResult"), "1") << "the dialog beneath still works";
    EXPECT_TRUE(MainLoopWaits());
}

// A dialog that runs on without ever waiting is stopped, also when it catches errors itself, and closed
// like a failed one.
TEST_F(ScreenFlowTest, ADialogThatNeverWaitsIsStoppedAndClosed)
{
    const struct
    {
        const char* file;
        const char* script;
    } cases[] = {
        {"scripts/spin.lua", "MakeDialog { name = 'spin' } while true do end"},
        {"scripts/catching.lua",
         "MakeDialog { name = 'catching' } while true do pcall(function() while true do "
         "end end) end"},
    };
    TModalWindow* outer = OpenTestDialog();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        AddFile(c.file, c.script);
        Lua(std::string("DisplayDialog { '") + c.file + "' }");
        EXPECT_TRUE(IsTop(outer));
        EXPECT_EQ(
            CountInLog(std::string("Screen script ") + c.file +
                       " failed and its window is closed: the screen ran more than 100000000 instructions "
                       "without waiting"),
            1)
            << LogText();
        EXPECT_TRUE(MainLoopWaits());
    }
    Click("ok");
    ASSERT_TRUE(UpdateUntil([&] { return IsTop(m_screen) && Eval("gResult") != "nil"; }));
    EXPECT_EQ(Eval("gResult"), "1");
}

// Without a screen coroutine (its main loop ended in an error) a dialog cannot wait: it is closed at once
// with a log line instead of hanging the caller.
TEST_F(ScreenFlowTest, ADialogWithoutAScreenCoroutineFailsAtOnce)
{
    // The call runs inside the main loop's wait, and ends it.
    Lua("error('the main loop ends')");
    ASSERT_FALSE(Script()->IsYielded());
    EXPECT_EQ(CountInLog("Lua error: "), 1) << "logged once: " << LogText();
    EXPECT_EQ(CountInLog(": the main loop ends\n"), 1);

    Lua("gResult = DisplayDialog { 'scripts/testdialog.lua' }");
    EXPECT_TRUE(IsTop(m_screen));
    EXPECT_EQ(Eval("gResult"), "nil");
    EXPECT_EQ(CountInLog("Screen script scripts/testdialog.lua failed and its window is closed: "), 1);
    EXPECT_EQ(CountInLog("no screen coroutine is running to wait in"), 1);
    EXPECT_NE(Script()->DoLuaString("WaitForMessage()"), 0) << "a bare wait fails too";
    Lua("FlushMessages()");
}

} // namespace
} // namespace ScreenFlowTestFile
} // namespace KW50
