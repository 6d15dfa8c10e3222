/*
 * Runs short Lua chunks through a TWindowScript and checks how the screen runtime's constants,
 * helpers, waits, queues and modal functions behave. Run executes a chunk, Eval reads a result
 * back from the main state as text, and LogText finds what was logged. A chunk that returns a
 * function starts a screen coroutine; Animate, DeliverToScript and RunFunction then move it on,
 * while IsYielded and GetWaitState tell where it stands. Progress is passed through Lua globals,
 * which a screen sets and the test reads between steps. Some tests replace engine functions with
 * Lua stubs that record their calls.
 */
#include "engine/foundation/Log.h"
#include "engine/foundation/TSettings.h"
#include "engine/ui/LuaMessage.h"
#include "engine/ui/TLuaFunction.h"
#include "engine/ui/TMessage.h"
#include "engine/ui/TWindowScript.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace KW50
{
namespace ScreenRuntimeTestFile
{
namespace
{

// The window script with its per-frame step reachable, as the task list runs it.
class TTestWindowScript : public TWindowScript
{
public:
    using TWindowScript::Animate;
};

class ScreenRuntimeTest : public testing::Test
{
protected:
    void SetUp() override { LogInit(m_folder.Path().c_str()); }
    void TearDown() override
    {
        // Settings are static and would otherwise carry over into the next test.
        TSettings::Clear();
        LogInit(nullptr);
    }

    lua_State* Main() const { return m_script.GetMainLuaState(); }
    // A failure ends only this helper; the test itself goes on.
    void Run(const std::string& text) { ASSERT_EQ(m_script.DoLuaString(text.c_str()), 0) << text; }
    // The value of an expression as tostring gives it, read on the main state.
    std::string Eval(const std::string& expression)
    {
        const int top = lua_gettop(Main());
        // The inner parentheses cut the expression to exactly one value, so a call that returns
        // nothing reads as "nil" instead of making tostring raise an error.
        std::string chunk = "return tostring((" + expression + "))";
        // Syntax and runtime errors both give "<error>", and the stack returns to its saved height
        // on each path, since the script uses the same state.
        if (luaL_loadstring(Main(), chunk.c_str()) != 0 || lua_pcall(Main(), 0, 1, 0) != 0)
        {
            lua_settop(Main(), top);
            return "<error>";
        }
        // Copied before the stack is cut back, because Lua keeps the string's memory only while
        // the value is referenced.
        std::string text = lua_tostring(Main(), -1);
        lua_settop(Main(), top);
        return text;
    }
    std::string LogText() const { return ReadWholeFile(m_folder / "logfile.txt").value_or(""); }
    // A command made of Lua text.
    TLuaFunction* Command(const std::string& body)
    {
        // The chunk returns the function, which luaL_dostring leaves on top of the main stack; the
        // TLuaFunction constructor gets nothing but the state and finds it there. The caller owns
        // the result.
        std::string chunk = "return function() " + body + " end";
        EXPECT_EQ(luaL_dostring(Main(), chunk.c_str()), 0);
        return new TLuaFunction(Main());
    }
    // A screen coroutine that records every message it waits for in `seen` and stops at a message
    // named "stop".
    void StartMessageLoop()
    {
        // A wake-up without a message gives nil, which the loop skips before waiting again. A
        // message of type 3 named ok adds "3:ok;"; stop is recorded too before the coroutine
        // returns.
        Run("seen = '' return function() "
            "  while true do local m = WaitForMessage() "
            "    if m then seen = seen .. m.type .. ':' .. m.name .. ';' if m.name == 'stop' then return end "
            "end "
            "  end end");
        ASSERT_TRUE(m_script.IsYielded());
        ASSERT_EQ(m_script.GetWaitState(), TWindowScript::kWaitForMessage);
    }

    TempFolder m_folder;
    TTestWindowScript m_script;
};

TEST_F(ScreenRuntimeTest, TheRuntimeDefinesItsConstantsAndGlobals)
{
    // Color maps 0..255 to 0..1, so 255 becomes 1, while FColor takes fractions as they are; both
    // append a fourth component of 1.
    const struct
    {
        const char* expression;
        const char* value;
    } cases[] = {
        {"kCenter", "80000"},
        {"kMax", "160000"},
        {"kPushButtonAlignment", "5"},
        {"kTimePause", "-1"},
        {"kTimeDefault", "-2"},
        {"kModalClosed", "6"},
        {"kCommandOnly", "8"},
        {"kLowMemoryWarning", "13"},
        {"kEncryptionKey", "encryptionkey"},
        {"kHiscoreAnonymous", "hiscoreanon"},
        {"gCurID", "100"},
        {"type(gAnimData) .. type(gCommandQueue) .. type(gMessageQueue)", "tabletabletable"},
        {"gReturnValue", "nil"},
        {"table.concat(Color(255, 0, 0), ',')", "1,0,0,1"},
        {"table.concat(FColor(0.5, 0, 1), ',')", "0.5,0,1,1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
    EXPECT_EQ(LogText().find("screen runtime"), std::string::npos) << LogText();
}

TEST_F(ScreenRuntimeTest, LabelAndTextFunctions)
{
    // The hot key letter matches in either case and the label keeps its own, so @l marks the L of
    // Load. StripKeyFromLabel returns label and key: the bar in "Load|" proves that a missing key
    // is empty text, because a nil would drop the separator.
    const struct
    {
        const char* expression;
        const char* value;
    } cases[] = {
        {"TagHotKey('@l', 'Load')", "<u>L</u>oad"},
        {"TagHotKey('x', 'Load game')", "Load game"},
        {"TagHotKey('', 'Load')", "Load"},
        {"TagHotKey('@G', 'Load game', 'unused')", "Load <u>g</u>ame"},
        {"table.concat({StripKeyFromLabel('&Load')}, '|')", "Load|@L"},
        {"table.concat({StripKeyFromLabel('Load')}, '|')", "Load|"},
        {"table.concat({StripKeyFromLabel('Lo&ad')}, '|')", "Load|@a"},
        {"table.concat({StripKeyFromLabel('Load&')}, '|')", "Load|"},
        {"_GetString('#plain text', '', '', '', '', '')", "plain text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

TEST_F(ScreenRuntimeTest, LuaHelpersPassTheirArgumentsOn)
{
    // The stub joins what it receives, and table.concat fails on nil. The expected five commas
    // mean six arguments, with the nil and the ones left out turned into empty text.
    Run("calls = '' function _GetString(...) calls = table.concat({...}, ',') return 'x' end");
    Run("GetString('ID', nil, 5)");
    EXPECT_EQ(Eval("calls"), "ID,,5,,,");

    Run("calls = '' function Unload(a, b) calls = calls .. a .. b .. ';' end");
    Run("DelayedUnload('a', 'b') DelayedUnload('c', 'd') Flush() Flush()");
    EXPECT_EQ(Eval("calls"), "ab;cd;") << "each entry once, in order";

    Run("thisAnim = { current = { a = 't1', kf = 3 } }");
    // Nothing has called Gosub yet, so this only logs and sets no timeline to switch to.
    Run("Returnsub()");
    EXPECT_NE(LogText().find("Animation stack empty"), std::string::npos);
    EXPECT_EQ(Eval("thisAnim.switchtotimeline"), "nil");
    // Gosub stores the current timeline and keyframe, t1 and 3; Returnsub goes back to the
    // keyframe after it, 4. GotoTimeline below takes its frame unchanged.
    Run("Gosub('t2', 5) Returnsub()");
    EXPECT_EQ(Eval("thisAnim.switchtotimeline .. ':' .. thisAnim.jumpto"), "t1:4");
    Run("GotoTimeline('t3', 7)");
    EXPECT_EQ(Eval("thisAnim.timeline .. ':' .. thisAnim.jumpto"), "t3:7");

    Run("d = CreateNamedMessage(1000, 'mine')");
    EXPECT_EQ(Eval("d.type .. ':' .. d.name"), "1000:mine");
}

TEST_F(ScreenRuntimeTest, ScriptsCannotReadSecretSettings)
{
    // These names are refused whatever their case: the caller's default comes back, or empty text
    // without a default, and IsEnabled is false even for a value of 1. screenwidth shows that an
    // ordinary setting still wins over the default.
    TSettings::Set("encryptionkey", "k3y");
    TSettings::Set("cheatcode", "1");
    TSettings::Set("EncryptionKey", "k3y");
    TSettings::Set("encryptionpadding", "Pd4pAdP4dPad");
    TSettings::Set("encryptionsuffix", "5ux");
    TSettings::Set("screenwidth", "800");
    EXPECT_EQ(Eval("GetConfig('encryptionkey', 'none')"), "none");
    EXPECT_EQ(Eval("GetConfig('EncryptionKey')"), "");
    EXPECT_EQ(Eval("GetConfig('cheatcode', '0')"), "0");
    EXPECT_EQ(Eval("IsEnabled('cheatcode')"), "false");
    EXPECT_EQ(Eval("GetConfig('encryptionpadding', 'none')"), "none");
    EXPECT_EQ(Eval("GetConfig('EncryptionPadding', 'none')"), "none");
    EXPECT_EQ(Eval("GetConfig('ENCRYPTIONSUFFIX', 'none')"), "none");
    EXPECT_EQ(Eval("IsEnabled('encryptionsuffix')"), "false");
    EXPECT_EQ(Eval("GetConfig('screenwidth', '640')"), "800");
    EXPECT_EQ(LogText().find("k3y"), std::string::npos);
    EXPECT_EQ(LogText().find("Pd4p"), std::string::npos);
    EXPECT_EQ(LogText().find("5ux"), std::string::npos);
}

TEST_F(ScreenRuntimeTest, MoviesWithoutAPlayer)
{
    const struct
    {
        const char* expression;
        const char* value;
    } cases[] = {
        {"_StartMovie('intro', false, true)", "false"},
        {"_StartMovie('', false, true)", "false"},
        {"_IsMoviePlaying()", "false"},
        {"IsMovieReady()", "false"},
        {"StopMovie()", "nil"},
        {"_GetMovieVariable('v', 'fallback')", "fallback"},
        {"_SetMovieVariable('v', '1')", "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
    m_script.StopMovieForPlatform();

    // From a screen the movie functions run outside the coroutine and their result comes back as the
    // value of Yield().
    Run("return function() started = StartMovie('intro', false, false) playing = IsMoviePlaying() "
        "value = GetMovieVariable('v', 'd') end");
    EXPECT_FALSE(m_script.IsYielded());
    EXPECT_EQ(Eval("tostring(started) .. tostring(playing) .. value"), "falsefalsed");
    EXPECT_EQ(Eval("gDeferredCommand"), "nil");
}

TEST_F(ScreenRuntimeTest, ASplashWithNothingToShowClosesItsModalWindow)
{
    // The timer stands still at 0, so a splash that waited for time to pass would leave the screen
    // yielded. PushModal's w1 must come back in DoPopModal.
    Run("modals = '' function PushModal(f) modals = modals .. 'push ' .. f .. ';' return 'w1' end "
        "function DoPopModal(w) modals = modals .. 'pop ' .. w .. ';' end function GetTimer() return 0 end");
    Run("return function() DisplaySplash(nil, nil, 100) returned = true end");
    EXPECT_FALSE(m_script.IsYielded());
    EXPECT_EQ(Eval("returned"), "true");
    EXPECT_EQ(Eval("modals"), "push DisplaySplash;pop w1;");
}

TEST_F(ScreenRuntimeTest, YieldResumesAtTheNextUpdate)
{
    // Run already executes the screen up to its first Yield; each Animate then takes it to the
    // next one or to its end.
    Run("step = 0 return function() step = 1 Yield() step = 2 Yield() step = 3 end");
    ASSERT_TRUE(m_script.IsYielded());
    EXPECT_EQ(Eval("step"), "1");
    EXPECT_TRUE(m_script.IsScheduled());
    m_script.Animate();
    EXPECT_EQ(Eval("step"), "2");
    m_script.Animate();
    EXPECT_EQ(Eval("step"), "3");
    EXPECT_FALSE(m_script.IsYielded());

    // Outside a coroutine there is nothing to switch from.
    Run("Yield(1)");
    EXPECT_NE(LogText().find("no screen coroutine is running"), std::string::npos);
}

TEST_F(ScreenRuntimeTest, AWaitingScreenGetsMessagesAndCommands)
{
    StartMessageLoop();
    // Delivery resumes the screen at once, so seen can be read straight after the call.
    m_script.DeliverToScript(new TMessage(3, "ok"), nullptr);
    EXPECT_EQ(Eval("seen"), "3:ok;");
    ASSERT_EQ(m_script.GetWaitState(), TWindowScript::kWaitForMessage);

    // A command alone arrives with a command-only message, which WaitForMessage does not return.
    std::unique_ptr<TLuaFunction> command(Command("ran = (ran or 0) + 1"));
    m_script.DeliverToScript(nullptr, command.get());
    EXPECT_EQ(Eval("ran"), "1");
    EXPECT_EQ(Eval("seen"), "3:ok;");

    // A wake-up without a message (the time-out) returns nil to the loop, which waits again.
    m_script.Animate();
    EXPECT_TRUE(m_script.IsYielded());

    m_script.DeliverToScript(new TMessage(1, "stop"), nullptr);
    EXPECT_EQ(Eval("seen"), "3:ok;1:stop;");
    EXPECT_FALSE(m_script.IsYielded());
    EXPECT_EQ(m_script.GetWaitState(), TWindowScript::kWaitEnded);
}

TEST_F(ScreenRuntimeTest, WhatArrivesWhileTheScreenIsBusyRunsAtItsNextWait)
{
    // Nothing waits: both go to the queues.
    std::unique_ptr<TLuaFunction> command(Command("order = (order or '') .. 'command;'"));
    m_script.DeliverToScript(new TMessage(4, "key"), command.get());
    EXPECT_EQ(Eval("#gMessageQueue .. ',' .. #gCommandQueue"), "1,1");

    StartMessageLoop();
    // The first wait in StartMessageLoop takes the queued message, but the command stays queued
    // until Animate makes the loop wait again.
    EXPECT_EQ(Eval("seen"), "4:key;") << "the queued message is taken first";
    EXPECT_EQ(Eval("order"), "nil");
    m_script.Animate();
    EXPECT_EQ(Eval("order"), "command;") << "the queued command runs at the next wait";
    EXPECT_EQ(Eval("#gMessageQueue .. ',' .. #gCommandQueue"), "0,0");

    m_script.DeliverToScript(new TMessage(1, "stop"), nullptr);
    EXPECT_FALSE(m_script.IsYielded());
}

TEST_F(ScreenRuntimeTest, ModalScreensWaitForTheirOwnCloseMessage)
{
    // The window side of the modal functions, reduced to what the runtime's logic needs.
    Run("pushed = '' function PushModal(f) pushed = pushed .. f .. ';' return 'w:' .. f end "
        "function ReadFile(f) end function DoFitToChildren() end "
        "debug = '' function DebugOut(text) debug = debug .. text end");
    Run("DisplayDialog {} DisplayDialog { '' }");
    EXPECT_EQ(Eval("pushed"), "");
    EXPECT_EQ(Eval("debug"),
              "DisplayDialog called with empty script; abortingDisplayDialog called with empty "
              "script; aborting");

    // DoModal waits for a message of type 6, kModalClosed, that carries its own window's name.
    // ModalReturn(3) runs as a command during the first wait and is handed out when w:a closes;
    // the second modal starts without a value.
    Run("return function() first = DoModal('a') second = DoModal('b') done = true end");
    ASSERT_TRUE(m_script.IsYielded());
    std::unique_ptr<TLuaFunction> close(Command("ModalReturn(3)"));
    m_script.DeliverToScript(nullptr, close.get());
    // A nested dialog that closed early is remembered, so that its own wait ends at once.
    m_script.DeliverToScript(new TMessage(6, "w:other"), nullptr);
    m_script.DeliverToScript(new TMessage(6, "w:a"), nullptr);
    EXPECT_EQ(Eval("first"), "3");
    EXPECT_EQ(Eval("gClosedWindows['w:other']"), "true");
    m_script.DeliverToScript(new TMessage(6, "w:b"), nullptr);
    EXPECT_EQ(Eval("second"), "nil") << "no value without ModalReturn";
    EXPECT_EQ(Eval("done"), "true");
    EXPECT_EQ(Eval("pushed"), "a;b;");
}

TEST_F(ScreenRuntimeTest, InjectedCallsRunInsideTheWaitingScreen)
{
    StartMessageLoop();
    // A call made by the engine while the screen waits becomes a command of the waiting screen.
    lua_State* state = m_script.GetLuaState();
    const int height = lua_gettop(state);
    // The loaded chunk on the stack is what RunFunction takes; it is gone afterwards, so the
    // height matches.
    luaL_loadstring(state, "inside = coroutine.running() ~= nil");
    EXPECT_EQ(m_script.RunFunction(0, 0), 0);
    EXPECT_EQ(lua_gettop(m_script.GetLuaState()), height) << "the stack is as it was";
    EXPECT_EQ(Eval("inside"), "true");
    EXPECT_TRUE(m_script.IsYielded());

    // While the screen runs (not waiting for messages), an injected call waits in the command queue.
    m_script.DeliverToScript(new TMessage(1, "stop"), nullptr);
    EXPECT_FALSE(m_script.IsYielded());
    // A plain Yield waits for the next update and not for messages, so the state is kWaitRunning
    // although the coroutine is yielded.
    Run("return function() Yield() gotQueued = true end");
    ASSERT_TRUE(m_script.IsYielded());
    ASSERT_EQ(m_script.GetWaitState(), TWindowScript::kWaitRunning);
    state = m_script.GetLuaState();
    luaL_loadstring(state, "injected = true");
    // Success here means queued, not executed: injected is still nil.
    EXPECT_EQ(m_script.RunFunction(0, 0), 0);
    EXPECT_EQ(Eval("#gCommandQueue"), "1");
    EXPECT_EQ(Eval("injected"), "nil");
}

} // namespace
} // namespace ScreenRuntimeTestFile
} // namespace KW50
