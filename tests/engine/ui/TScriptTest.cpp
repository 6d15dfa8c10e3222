/*
 * Drives TScript through the Lua state of the ScriptTest fixture: source goes in by DoLuaString,
 * RunFunction, RunScriptFile or the fixture's Run and Eval, and the checks read results, the Lua
 * stack and the log. Eval hands its result back as text, so numbers, booleans and nil are compared
 * as strings. Many tests note lua_gettop before a call and expect the same height after it,
 * because a failed run must leave nothing on the stack. Script files come from a temporary folder
 * named with kProgramRoot, or from memory files that DataFile registers for the loaders that
 * scripts call themselves.
 */
#include "engine/ui/TScript.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TScriptCode.h"
#include "tests/support/ScriptTestFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace KW50
{
namespace TScriptTestFile
{
namespace
{

TEST_F(ScriptTest, ARootScriptOpensOnlyTheScriptingLibraries)
{
    // The type names are joined without a separator, so one library that is not open turns its
    // "table" into "nil" and fails the whole comparison.
    EXPECT_EQ(Eval("type(string) .. type(table) .. type(coroutine) .. type(package)"),
              "tabletabletabletable");
    EXPECT_EQ(Eval("type(io) .. type(debug)"), "nilnil");
    EXPECT_EQ(Eval("type(os.clock) .. type(os.date) .. type(os.time) .. type(os.difftime)"),
              "functionfunctionfunctionfunction");
    // The os and string tables themselves exist, so indexing a field they lack gives nil and
    // raises no error; six such fields give six times "nil".
    EXPECT_EQ(Eval("type(os.execute) .. type(os.getenv) .. type(os.remove) .. type(os.exit) .. "
                   "type(os.setlocale) .. type(string.dump)"),
              "nilnilnilnilnilnil");
    EXPECT_EQ(Eval("package.loadlib"), "nil") << "no native libraries";
    // Stock Lua 5.1 installs four searchers, two of which look for C libraries, so a length of 2
    // means the list has been cut down.
    EXPECT_EQ(Eval("#package.loaders"), "2");
    EXPECT_EQ(Eval("package.path"), TScript::kDefaultPackagePath);
}

TEST_F(ScriptTest, TheScriptIsKnownToItsState)
{
    EXPECT_EQ(Eval("type(_SCRIPT)"), "userdata");
    // The way back from a bare lua_State must lead to this very object, so addresses are compared,
    // not contents.
    EXPECT_EQ(TScript::FromLuaState(L()), &m_script);
    lua_getglobal(L(), "_SCRIPT");
    // Getting the address of the object itself means that _SCRIPT is a light userdata; a full
    // userdata would answer with a block that Lua allocated.
    EXPECT_EQ(lua_touserdata(L(), -1), &m_script);
    lua_pop(L(), 1);
}

TEST_F(ScriptTest, AlertLogsItsMessageAndHandsItBack)
{
    EXPECT_EQ(Eval("_ALERT('the bridge is out')"), "the bridge is out");
    // The colon in front and the newline behind pin the match to the end of a log line, so a
    // message with extra text after it would not count.
    EXPECT_EQ(CountInLog(": Lua error: the bridge is out\n"), 1);
}

struct ErrorCase
{
    // Lua source that fails; it doubles as the chunk name, which is why Lua quotes it back as
    // [string "..."] in the message.
    const char* text;
    const char* message; // "Lua Error: ..." as logged and given to LuaErrorMessage
};

TEST_F(ScriptTest, AFailedStringIsLoggedAndHandedToLuaErrorMessage)
{
    // The handler stays defined for the whole test and stores its argument in a global, where Eval
    // can read after each case what was handed over.
    Run("function LuaErrorMessage(message) lastError = message end");
    // The tail of each message names the phase that failed: the first case does not compile and
    // ends in "when parsing", the other two compile and end in "when running".
    const ErrorCase cases[] = {
        {"x = = 1", "Lua Error: [string \"x = = 1\"]:1: unexpected symbol near '='\n\twhen parsing"},
        {"error('boom')", "Lua Error: [string \"error('boom')\"]:1: boom\n\twhen running"},
        {"local t = nil; t.x = 1",
         "Lua Error: [string \"local t = nil; t.x = 1\"]:1: attempt to index local 't' "
         "(a nil value)\n\twhen running"},
    };
    for (const ErrorCase& c : cases)
    {
        const int top = lua_gettop(L());
        EXPECT_NE(m_script.DoLuaString(c.text), 0) << c.text;
        EXPECT_EQ(lua_gettop(L()), top) << c.text;
        // The log line is built from the source, a space and the same message that LuaErrorMessage
        // gets. Each case has a source of its own, so lines of earlier cases cannot add to the
        // count of 1.
        EXPECT_EQ(CountInLog(std::string(": DoLuaString ") + c.text + " " + c.message + "\n"), 1)
            << LogText();
        EXPECT_EQ(Eval("lastError"), c.message);
    }
}

TEST_F(ScriptTest, AStringErrorWithoutLuaErrorMessageIsOnlyLogged)
{
    // LuaErrorMessage is not defined in this test, and the caller still gets Lua's own error code,
    // not a changed one.
    EXPECT_EQ(m_script.DoLuaString("error('alone')"), LUA_ERRRUN);
    EXPECT_EQ(CountInLog("Lua Error: [string \"error('alone')\"]:1: alone\n\twhen running"), 1);
}

TEST_F(ScriptTest, AFailingLuaErrorMessageIsLoggedToo)
{
    // The handler raises an error while it is being told of another one. That second error has to
    // be caught as well, because an error outside a protected call makes Lua end the process.
    Run("function LuaErrorMessage(message) error('handler broke') end");
    EXPECT_NE(m_script.DoLuaString("error('first')"), 0);
    // The text of the first error does not contain these words, so the one match is the handler's
    // own failure.
    EXPECT_EQ(CountInLog("handler broke"), 1);
}

TEST_F(ScriptTest, DoLuaStringKeepsExplicitResultsAndHonoursTheLength)
{
    const int top = lua_gettop(L());
    // A length of -1 takes the whole string, and the last argument asks for two results, which
    // stay on the stack for the caller to remove.
    ASSERT_EQ(m_script.DoLuaString("return 1, 2", -1, 2), 0);
    EXPECT_EQ(lua_gettop(L()), top + 2);
    EXPECT_EQ(lua_tonumber(L(), -1), 2);
    lua_settop(L(), top);
    ASSERT_EQ(m_script.DoLuaString("return 5"), 0);
    EXPECT_EQ(lua_gettop(L()), top) << "without nresults the result is dropped";
    // The first 7 characters are exactly "cut = 1", so the length ends the chunk right after the
    // assignment.
    ASSERT_EQ(m_script.DoLuaString("cut = 1 -- and the rest is not Lua at all ((", 7), 0);
    EXPECT_EQ(Eval("cut"), "1");
    ASSERT_EQ(m_script.DoLuaString("whole = 2", 1000), 0) << "a length past the end stops at the end";
    EXPECT_EQ(Eval("whole"), "2");
}

TEST_F(ScriptTest, RunFunctionReportsTooManyResultsOnFailure)
{
    // The function goes on the stack first and its argument above it, the order a Lua call needs.
    // RunFunction is then told of 1 argument and 3 wanted results.
    lua_getglobal(L(), "error");
    lua_pushstring(L(), "nope");
    EXPECT_EQ(m_script.RunFunction(1, 3), LUA_ERRRUN);
    // The 3 is the number of results asked for and the 2 is the value of LUA_ERRRUN, the code that
    // RunFunction also returned.
    EXPECT_EQ(CountInLog("TScript::RunFunction failure. Too many return results? (3, FAILURE CODE 2)"), 1);
    // A failed call leaves one value in place of the function and its argument, and the caller has
    // to take it off.
    lua_pop(L(), 1);
}

// Adds a folder of real files to ScriptTest, for the tests that go through the file layer.
// GoogleTest makes a new fixture object for each test, so files written by one test are not there
// in the next.
class ScriptFileTest : public ScriptTest
{
protected:
    // Puts kProgramRoot in front of the path inside the temporary folder, which gives the name
    // under which RunScriptFile and the asset manager look for the file.
    std::string Name(const std::string& relative) const
    {
        return std::string(kProgramRoot) + (m_files / relative);
    }
    TempFolder m_files;
};

TEST_F(ScriptFileTest, RunScriptFileRunsAFileOfTheFileLayer)
{
    // The script counts its own runs, so a value of 2 at the end shows that both names ran it. Its
    // return value is there to show that RunScriptFile drops results: the stack height must not
    // change.
    m_files.Write("good.lua", "ran = (ran or 0) + 1\nreturn 'ignored'\n");
    const int top = lua_gettop(L());
    EXPECT_TRUE(m_script.RunScriptFile(Name("good.lua").c_str()));
    EXPECT_TRUE(m_script.RunScriptFile((Name("good.lua") + "?option").c_str()))
        << "options are not part of the name";
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(Eval("ran"), "2");
}

TEST_F(ScriptFileTest, RunScriptFileAnswersFalseForWhatDoesNotRun)
{
    m_files.Write("broken.lua", "x = = 2\n");
    m_files.Write("failing.lua", "error('file failed')\n");
    const std::string broken = Name("broken.lua");
    const std::string failing = Name("failing.lua");
    const int top = lua_gettop(L());
    // The four calls fail at different stages: no name, no such file, a file that does not
    // compile, and one that compiles and then raises an error. The answer is false for each, and
    // the stack height is checked once for all of them.
    EXPECT_FALSE(m_script.RunScriptFile(""));
    EXPECT_FALSE(m_script.RunScriptFile(Name("missing.lua").c_str()));
    EXPECT_FALSE(m_script.RunScriptFile(broken.c_str()));
    EXPECT_FALSE(m_script.RunScriptFile(failing.c_str()));
    EXPECT_EQ(lua_gettop(L()), top);
    // The chunk is named after the path, which Lua shortens in its messages.
    EXPECT_TRUE(std::regex_search(
        LogText(), std::regex(R"(: Lua error: \[string "::[^\n]*\]:1: unexpected symbol near '='\n)")))
        << LogText();
    // The number after the name is LUA_ERRRUN, which is 2. The file that does not compile is
    // reported in another form, the one matched above.
    EXPECT_EQ(CountInLog("Failed to run script " + failing + ": 2"), 1);
    EXPECT_EQ(CountInLog("file failed"), 1);
}

// The main loop's script runs before it first waits; an endless one must not hang the start.
TEST_F(ScriptFileTest, AnEndlessScriptFileIsStopped)
{
    m_files.Write("endless.lua", "while true do end\n");
    EXPECT_FALSE(m_script.RunScriptFile(Name("endless.lua").c_str()));
    EXPECT_EQ(CountInLog("instructions without returning to the game and was stopped"), 1);
    // A script that runs normally afterwards shows that the stop ended one run and did not use up
    // the state for later ones.
    m_files.Write("good.lua", "ran = 1\n");
    EXPECT_TRUE(m_script.RunScriptFile(Name("good.lua").c_str()));
}

TEST_F(ScriptTest, GetGlobalTableAnswersOnlyTables)
{
    Run("settings = { width = 640 }; count = 3; name = 'x'");
    // GetGlobalTable hands a new object to the caller, who owns it, hence the unique_ptr.
    std::unique_ptr<TLuaTable> table(m_script.GetGlobalTable("settings"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetNumber("width", 0), 640);
    // These names stand for a number, a string, an unset global and a dotted path to a function.
    // None of them is a table, and the answer is a null pointer, not an empty table.
    for (const char* name : {"count", "name", "missing", "string.format"})
        EXPECT_EQ(m_script.GetGlobalTable(name), nullptr) << name;
}

TEST_F(ScriptTest, GetGlobalTableSurvivesAGlobalsTableThatRaisesErrors)
{
    // From here on, reading an unset global raises an error and no longer gives nil.
    // GetGlobalTable therefore has to look names up in a protected call; an error that escaped it
    // would end the process.
    Run("setmetatable(_G, { __index = function(t, k) error('undeclared ' .. k) end })");
    const int top = lua_gettop(L());
    EXPECT_EQ(m_script.GetGlobalTable("missing"), nullptr);
    EXPECT_EQ(lua_gettop(L()), top);
    // The error is swallowed for the caller, who sees a null pointer, but it must still appear in
    // the log once.
    EXPECT_EQ(CountInLog("undeclared missing"), 1);
}

// A child script of the kind that runs a coroutine: its state is a thread of the root's.
class ChildScript : public TScript
{
public:
    ChildScript(TScript* parent, lua_State* thread) : TScript(parent, thread) {}
};

TEST_F(ScriptTest, AChildScriptWorksInItsRootsState)
{
    // lua_newthread leaves the thread on the root's stack, and that reference keeps it from being
    // collected while the child uses it. It is popped at the end to restore the stack.
    lua_State* thread = lua_newthread(L());
    ChildScript child(&m_script, thread);
    // Although the child was built with the thread, it answers with the state of its root.
    EXPECT_EQ(child.GetLuaState(), L());
    lua_pop(L(), 1);
}

struct SandboxCase
{
    // Lua source that compiles and fails only when it runs, which is why the test can expect
    // LUA_ERRRUN for each case.
    const char* text;
    const char* error; // part of the logged error
};

TEST_F(ScriptTest, WhatScriptsMayNotReachFailsCleanly)
{
    // The wording tells how a name is kept away: io and debug do not exist at all, so indexing
    // them fails, while os, package and string exist but lack the field that is called. The dofile
    // cases reach a real function that turns the name down. In the last case the script sets
    // package.path itself, and require still finds no module.
    const SandboxCase cases[] = {
        {"io.open('/etc/hostname')", "attempt to index global 'io'"},
        {"os.execute('true')", "attempt to call field 'execute'"},
        {"os.getenv('HOME')", "attempt to call field 'getenv'"},
        {"package.loadlib('libc.so.6', 'system')", "attempt to call field 'loadlib'"},
        {"string.dump(print)", "attempt to call field 'dump'"},
        {"debug.getinfo(1)", "attempt to index global 'debug'"},
        {"dofile('/etc/hostname')", "cannot open /etc/hostname"},
        {"dofile('::/etc/hostname')", "cannot open ::/etc/hostname"},
        {"dofile('user:settings.lua')", "cannot open user:settings.lua"},
        {"dofile('scripts/../../secret.lua')", "cannot open scripts/../../secret.lua"},
        {"dofile()", "bad argument #1 to 'dofile'"},
        {"package.path = '::/tmp/?.lua;/tmp/?.lua;../?.lua'; require('anything')",
         "module 'anything' not found"},
    };
    for (const SandboxCase& c : cases)
    {
        const int top = lua_gettop(L());
        EXPECT_EQ(m_script.DoLuaString(c.text), LUA_ERRRUN) << c.text;
        EXPECT_EQ(lua_gettop(L()), top) << c.text;
        // Logged by _ALERT and by DoLuaString.
        EXPECT_EQ(CountInLog(c.error), 2) << c.text << "\n" << LogText();
        // The source and the start of the message are matched together, so this counts the line of
        // DoLuaString alone and leaves out the one from _ALERT.
        EXPECT_EQ(CountInLog(std::string(": DoLuaString ") + c.text + " Lua Error: "), 1) << c.text;
    }
    // Unlike dofile, loadfile raises no error but returns nil and a message; select(2, ...) picks
    // the message.
    EXPECT_EQ(Eval("select(2, loadfile('/etc/hostname'))"),
              "cannot open /etc/hostname: not a file of a script folder");
}

// Scripts come from mods: one that runs without end, grows without end or matches a pattern deeper than the
// C stack is stopped with a log line, and the state goes on.
TEST_F(ScriptTest, RunawayScriptsAreStoppedAndTheStateGoesOn)
{
    // In the second case the inner pcall sits in an endless loop, so a stop that pcall could catch
    // would just start the next round. In the third, s doubles each time and would reach 2^28
    // bytes, which is 256 MiB, after 28 rounds. The fourth asks for nearly 2 GiB in one call and
    // gets a message of its own. The last two patterns, with 100000 optional items and with 150
    // nested captures, are given up as too complex.
    const SandboxCase cases[] = {
        {"while true do end", "instructions without returning to the game and was stopped"},
        {"while true do pcall(function() while true do end end) end",
         "instructions without returning to the game and was stopped"},
        {"local s = 'x' while true do s = s .. s end", "not enough memory"},
        {"string.rep('x', 2^31 - 1)", "more than the 256 MiB of memory a script may hold"},
        {"string.find(string.rep('a', 1e5), string.rep('a?', 1e5) .. string.rep('a', 1e5))",
         "pattern too complex"},
        {"('x'):gsub(string.rep('(', 150) .. string.rep(')', 150), '')", "pattern too complex"},
    };
    for (const SandboxCase& c : cases)
    {
        const int top = lua_gettop(L());
        // The exact code is left open, since Lua reports a lack of memory as LUA_ERRMEM and other
        // failures while running as LUA_ERRRUN.
        EXPECT_NE(m_script.DoLuaString(c.text), 0) << c.text;
        EXPECT_EQ(lua_gettop(L()), top) << c.text;
        // The first two cases expect the same message, so the check is for at least one match and
        // not for exactly one.
        EXPECT_GE(CountInLog(c.error), 1) << c.text << "\n" << LogText();
        // A small evaluation after each stop shows that the same state can still allocate, compile
        // and run.
        EXPECT_EQ(Eval("1 + 1"), "2") << c.text;
    }
    EXPECT_GE(CountInLog("Lua: a script asked for more than the 256 MiB a script may hold"), 1);
    // Plain finds match no pattern, and ordinary patterns still work.
    EXPECT_EQ(Eval("string.find(string.rep('?', 300), string.rep('?', 250), 1, true)"), "1");
    // find returns the start, the end and then the captures, so the third value is the first
    // capture, "key".
    EXPECT_EQ(Eval("select(3, ('  key = value '):find('^%s*(%w+)%s*=%s*(%w+)%s*$'))"), "key");
}

TEST_F(ScriptTest, PrecompiledChunksAreNeverLoaded)
{
    // A precompiled Lua chunk is recognised by its first byte, 27, so this string is taken for one
    // however short it is.
    Run("binary = '\\27LuaQ\\0\\1\\4\\8\\4\\8\\0'");
    EXPECT_EQ(Eval("select(2, loadstring(binary))"), "precompiled chunks are not loaded");
    // load calls the function again and again until it returns nil. The function clears the global
    // as it hands the string over, so the second call ends the chunk.
    EXPECT_EQ(Eval("select(2, load(function() local piece = binary; binary = nil; return piece end))"),
              "precompiled chunks are not loaded");
    Run("binary = '\\27LuaQ'");
    // The refusal counts as a failure to parse, so the code is LUA_ERRSYNTAX and the message ends
    // in "when parsing".
    EXPECT_EQ(m_script.DoLuaString("\x1bLuaQ"), LUA_ERRSYNTAX);
    EXPECT_EQ(CountInLog("Lua Error: precompiled chunks are not loaded\n\twhen parsing"), 1) << LogText();
    // Source still loads through both.
    EXPECT_EQ(Eval("loadstring('return 1 + 1')()"), "2");
    // The global text is not set yet, so the first piece is nil. load then compiles an empty
    // chunk, which returns nothing, and Eval shows that as "nil".
    EXPECT_EQ(Eval("load(function() local piece = text; text = nil; return piece end)()"), "nil");
    Run("text = 'return 40 + 2'");
    EXPECT_EQ(Eval("load(function() local piece = text; text = nil; return piece end)()"), "42");
}

// A script file of the game's data, registered in the file table for the test.
class DataFile
{
public:
    DataFile(const char* name, std::string text) : m_name(name), m_text(std::move(text))
    {
        // The pointer goes to the member and not to the parameter, so the bytes stay in place
        // until the destructor withdraws the name.
        AddMemoryFile(m_name, m_text.data(), static_cast<int32_t>(m_text.size()));
    }
    // The body of a destructor runs before the members are destroyed, so the entry is withdrawn
    // while m_text still exists.
    ~DataFile() { AddMemoryFile(m_name, nullptr, 0); }

private:
    str m_name;
    std::string m_text;
};

TEST_F(ScriptTest, ScriptsLoadTheGameScriptFiles)
{
    // require passes the module name to the chunk as its first argument, which the script reads
    // from "..." and hands back as name.
    DataFile module("scripts/helpers.lua",
                    "local name = ...; return { name = name, twice = function(x) return 2 * x end }");
    // The counter tells running from compiling, and the two results let the test see that dofile
    // passes on all of them.
    DataFile plain("scripts/plain.lua", "plainRan = (plainRan or 0) + 1; return 'plain', 7");
    EXPECT_EQ(Eval("require('helpers').twice(21)"), "42");
    EXPECT_EQ(Eval("require('helpers').name"), "helpers");
    EXPECT_EQ(Eval("select('#', dofile('scripts/plain.lua'))"), "2");
    EXPECT_EQ(Eval("select(2, dofile('Scripts/Plain.LUA'))"), "7") << "names are found in any case";
    EXPECT_EQ(Eval("type(loadfile('scripts/plain.lua'))"), "function");
    // The two dofile calls ran the file, while loadfile only compiled it, so the counter stands at
    // 2 and not 3.
    EXPECT_EQ(Eval("plainRan"), "2");
}

// Scripts read only files of the script folders, the game's and each mod's: the other data files
// (tables, maps, a mod's data) stay out of reach of dofile, loadfile and require, whatever their names end
// in.
TEST_F(ScriptTest, ScriptsReadOnlyFilesOfTheScriptFolders)
{
    DataFile table("rules/table.lua", "return 'table'");
    DataFile top("anything.lua", "return 'top'");
    DataFile modScript("mods/extra/scripts/helper.lua", "return 'mod'");
    DataFile modData("mods/extra/data.lua", "return 'mod data'");
    // The name starts with "scripts" and has "scripts" again after a mod folder, but neither is a
    // whole folder name. A check that compared only beginnings or parts of names would let it
    // through.
    DataFile fakeMod("scriptsx/mods/a/scripts.lua", "return 'fake'");
    struct Case
    {
        const char* expression;
        const char* value;
    };
    // The cases run in order: package.loaded is read right after the failed require and shows that
    // no entry was left behind. The mod's helper is then found with and without capital letters.
    const Case cases[] = {
        {"select(2, pcall(dofile, 'rules/table.lua'))",
         "cannot open rules/table.lua: not a file of a script folder"},
        {"select(2, loadfile('anything.lua'))", "cannot open anything.lua: not a file of a script folder"},
        {"select(2, loadfile('mods/extra/data.lua'))",
         "cannot open mods/extra/data.lua: not a file of a script folder"},
        {"select(2, loadfile('scriptsx/mods/a/scripts.lua'))",
         "cannot open scriptsx/mods/a/scripts.lua: not a file of a script folder"},
        {"select(2, loadfile('scripts'))", "cannot open scripts: not a file of a script folder"},
        {"pcall(require, 'anything')", "false"},
        {"package.loaded.anything", "nil"},
        {"dofile('mods/extra/scripts/helper.lua')", "mod"},
        {"dofile('MODS/Extra/Scripts/helper.lua')", "mod"},
        {"loadfile('mods\\extra\\scripts\\helper.lua')", "nil"}, // in a script folder, but no such key
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.value) << c.expression;
}

TEST_F(ScriptTest, TheBuiltInGlobalsAreDefined)
{
    // DumpTable hands its text to DebugOut, so a DebugOut defined by the test catches the whole
    // dump in a global.
    Run("function DebugOut(text) dumped = text end");
    Run("DumpTable({ 1, name = 'x' })");
    EXPECT_EQ(Eval("dumped"), "Dump Table: \n1 -> 1\nname -> x\n");
    // The second spelling of the function gives the same kind of dump. A nested table is written
    // in braces, with its entries indented by two spaces.
    Run("Dumptable({ inner = { 'a' } })");
    EXPECT_EQ(Eval("dumped"), "Dump Table: \ninner -> {\n  1 -> a\n}\n");
    Run("loop = {}; loop.self = loop; DumpTable(loop)");
    EXPECT_NE(Eval("dumped").find("self -> ...\n"), std::string::npos) << "a table that holds itself ends";

    // toparams spreads a list into separate results, and select('#', ...) counts them; for nil
    // there are none at all, not a single nil.
    EXPECT_EQ(Eval("select('#', toparams({ 1, 2, 3 }))"), "3");
    EXPECT_EQ(Eval("select(3, toparams({ 'a', 'b', 'c' }))"), "c");
    EXPECT_EQ(Eval("select('#', toparams(nil))"), "0");

    EXPECT_EQ(Eval("type(_Internal_DumpEntry) .. type(_Internal_DumpTable)"), "functionfunction");
    EXPECT_EQ(Eval("_SCRIPT ~= nil"), "true");
}

TEST_F(ScriptTest, GetClosureKeepsTheArgumentsOfEachCall)
{
    // Each closure is made with its own pair i and i + 1, so the first computes 1 * 10 + 2 = 12
    // and the third 3 * 10 + 4 = 34. If they shared the global args, all three would answer 34.
    Run("closures = {}; for i = 1, 3 do closures[i] = GetClosure(function(a, b) return a * 10 + b end, i, i "
        "+ 1) end");
    EXPECT_EQ(Eval("closures[1]()"), "12");
    EXPECT_EQ(Eval("closures[3]()"), "34");
    EXPECT_EQ(Eval("args[1]"), "3") << "args names the latest arguments";
    // The nil stands in the middle, where the length of a Lua table is not reliable. All three
    // arguments must still arrive: 3 for the count, "nil" for b and "z" for c.
    Run("withNil = GetClosure(function(a, b, c) return select('#', a, b, c) .. tostring(b) .. c end, 1, nil, "
        "'z')");
    EXPECT_EQ(Eval("withNil()"), "3nilz");
}

TEST_F(ScriptTest, GlobalsReadAndWriteWithTheirDefaults)
{
    EXPECT_EQ(m_script.GetGlobalNumber("unset"), 0);
    EXPECT_EQ(m_script.GetGlobalString("unset"), str(""));
    m_script.SetGlobalNumber("width", 640.5);
    m_script.SetGlobalString("title", "Skies");
    EXPECT_EQ(m_script.GetGlobalNumber("width"), 640.5);
    EXPECT_EQ(m_script.GetGlobalString("title"), str("Skies"));
    // Reading converts where Lua can: the number comes back as the text "640.5", while "Skies" is
    // no number and reads as 0. A table has no text and reads as the empty string.
    EXPECT_EQ(m_script.GetGlobalString("width"), str("640.5"));
    EXPECT_EQ(m_script.GetGlobalNumber("title"), 0);
    Run("t = {}");
    EXPECT_EQ(m_script.GetGlobalString("t"), str(""));
    // None of the reads and writes above may leave a value behind, whichever default they fell
    // back to.
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptTest, PopsConvertTheTopOfTheStack)
{
    // The last result lies on top, so the pops run backwards: first the number, then the text,
    // then the table that is read as a colour.
    ASSERT_EQ(m_script.DoLuaString("return { 0.5, 1 }, 'text', 12", -1, 3), 0);
    EXPECT_EQ(m_script.PopNumber(), 12);
    EXPECT_EQ(m_script.PopString(), str("text"));
    EXPECT_EQ(m_script.PopColor(), TColor(0.5f, 1, 0, 0)) << "missing entries read 0";
    EXPECT_EQ(lua_gettop(L()), 0);

    struct BoolCase
    {
        const char* value;
        bool result;
        // Part of the line expected in the log, or null for a value that converts without one.
        const char* logged;
    };
    // Numbers follow the C rule, so 0 is false, although Lua itself treats 0 as true. Text and
    // tables are not converted: they read as false and leave a log line, where type 5 is
    // LUA_TTABLE.
    const BoolCase cases[] = {
        {"nil", false, nullptr},
        {"true", true, nullptr},
        {"false", false, nullptr},
        {"2", true, nullptr},
        {"0", false, nullptr},
        {"'yes'", false, "PopBool used on lua string yes"},
        {"{}", false, "PopBool used on a type that isn't a number, a boolean, or nil. (type: 5)"},
    };
    for (const BoolCase& c : cases)
    {
        // Each round pushes one result and PopBool has to take it off, even for types it cannot
        // convert, or the height checked at the end would not be 0.
        ASSERT_EQ(m_script.DoLuaString((std::string("return ") + c.value).c_str(), -1, 1), 0);
        EXPECT_EQ(m_script.PopBool(), c.result) << c.value;
        if (c.logged)
        {
            EXPECT_EQ(CountInLog(c.logged), 1) << c.value;
        }
    }
    EXPECT_EQ(lua_gettop(L()), 0);
}

TEST_F(ScriptFileTest, AFileIsCompiledOncePerRun)
{
    const std::string name = Name("once.lua");
    m_files.Write("once.lua", "version = 1\n");
    EXPECT_TRUE(m_script.RunScriptFile(name.c_str()));
    // The file changes while its name stays the same, so reading 1 afterwards means that the chunk
    // kept from the first run was used again.
    m_files.Write("once.lua", "version = 2\n");
    EXPECT_TRUE(m_script.RunScriptFile(name.c_str()));
    EXPECT_EQ(Eval("version"), "1") << "the second run used the first compilation";
    // The option does not change which file is read, but the chunk is kept under the full name.
    // This name has none yet, so the file is compiled again and gives 2.
    EXPECT_TRUE(m_script.RunScriptFile((name + "?other").c_str()));
    EXPECT_EQ(Eval("version"), "2") << "another name is another compilation";
}

TEST_F(ScriptFileTest, APrecompiledFileIsRefused)
{
    // The text contains zero bytes, which would end a C string, so its length of 12 is passed
    // explicitly.
    m_files.Write("compiled.lua", std::string("\x1bLuaQ\0\1\4\x08\4\x08\0", 12));
    EXPECT_FALSE(m_script.RunScriptFile(Name("compiled.lua").c_str()));
    EXPECT_EQ(CountInLog("Lua error: precompiled chunks are not loaded"), 1) << LogText();
}

TEST_F(ScriptFileTest, TheAssetManagerMakesCompiledChunksOfLuaFiles)
{
    m_files.Write("asset.lua", "assetRan = true\n");
    m_files.Write("broken.lua", "x = = 1\n");
    TAssetManager manager;
    // The manager is a fresh one and has to be given the factory before it is asked for a script
    // file.
    RegisterScriptCodeFactory(&manager);
    std::shared_ptr<TScriptCode> code =
        AssetCast<TScriptCode>(manager.LoadAsset(Name("asset.lua").c_str(), true, true));
    ASSERT_NE(code, nullptr);
    EXPECT_STREQ(code->GetClassName(), "TScriptCode");
    EXPECT_EQ(code->GetState(), TAsset::kLoaded);
    EXPECT_FALSE(code->GetBytes().empty());
    // The loaded asset stays known under its name, and the lookup gives the same object, not a
    // second copy.
    EXPECT_EQ(manager.FindAsset(Name("asset.lua").c_str()), code);
    // A source that does not compile gives no asset at all, not one with empty bytes.
    EXPECT_EQ(manager.LoadAsset(Name("broken.lua").c_str(), true, true), nullptr);

    // The bytes are a chunk of the file.
    ASSERT_EQ(luaL_loadbuffer(L(), code->GetBytes().data(), code->GetBytes().size(), "asset"), 0);
    // The load left the chunk on the stack for this call to take off, which is why a failed load
    // ends the test before it gets here.
    ASSERT_EQ(lua_pcall(L(), 0, 0, 0), 0);
    EXPECT_EQ(Eval("assetRan"), "true");
}

} // namespace
} // namespace TScriptTestFile
} // namespace KW50
