/*
 * Tests the tables that open the game shell to Lua screen scripts, one of window types and one of
 * functions, and the conversion layer between a Lua call and a C++ function. The table tests pin
 * row order and names, while others register or bind the rows and then run script text to see what
 * arrives. For the conversion tests, small functions write their arguments into the shared string
 * g_received, which the test compares with the expected text after the call. The last tests call
 * shell functions for their effect on money and on stacked dialogs.
 */
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/ScriptTestFixture.h"
#include "tests/support/StrPrinter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

namespace Skarvelans
{
namespace GameRegistrationTestFile
{
namespace
{

using namespace KW50;

TEST(GameWindowTypeTable, HoldsTheEightyTwoNamesInOrderOnceEach)
{
    // The set drops duplicates, so its size equals the row count only if no name occurs twice.
    const GameWindowType* types = GetGameWindowTypes();
    std::set<std::string> names;
    for (int32_t i = 0; i < kGameWindowTypeCount; ++i)
        names.insert(types[i].name);
    EXPECT_EQ(names.size(), static_cast<size_t>(kGameWindowTypeCount));
    // Sampled positions stand in for the full list: a row inserted or removed near the top shifts
    // the later ones, so a sample no longer matches.
    EXPECT_STREQ(types[0].name, "GameScreen");
    EXPECT_STREQ(types[3].name, "NonUniformScaledImage");
    EXPECT_STREQ(types[9].name, "TiledImage");
    EXPECT_STREQ(types[63].name, "TitleMenu");
    EXPECT_STREQ(types[72].name, "MovableWindow");
    EXPECT_STREQ(types[kGameWindowTypeCount - 1].name, "LoadingScreen");
}

class GameWindowTypesTest : public WidgetTest
{
};

// A screen script makes every registered game window by its type name, as a window of its class.
TEST_F(GameWindowTypesTest, EveryRegisteredRowsConstructorMakesItsClass)
{
    // The script's windows are looked up beneath this dialog, so it has to be up before MakeDialog
    // runs.
    TModalWindow* modal = PushModal("dialog", TRect(0, 0, 400, 300));
    const int32_t registered = RegisterGameWindowTypes(*m_manager);
    int32_t made = 0;
    const GameWindowType* types = GetGameWindowTypes();
    for (int32_t i = 0; i < kGameWindowTypeCount; ++i)
    {
        const GameWindowType& type = types[i];
        // Rows without a constructor can't be made from a script. They are left out of the tally,
        // which is compared with the registered count at the end.
        if (!type.create)
            continue;
        SCOPED_TRACE(type.name);
        // Type names are unique, so the prefixed name is too, and the search can't return a window
        // left by an earlier pass.
        const std::string name = std::string("made") + type.name;
        Lua(std::string("MakeDialog { ") + type.name + " { name = '" + name +
            "', x = 1, y = 2, w = 30, h = 40 } }");
        TWindow* window = modal->FindChild(name.c_str(), TWindow::kUnlimitedDepth);
        ASSERT_NE(window, nullptr);
        // The row's own constructor supplies the expected class name, which saves a second list
        // here. The test owns this sample and deletes it; the check in between doesn't leave the
        // function on failure.
        TWindow* sample = type.create();
        EXPECT_STREQ(window->GetClassName(), sample->GetClassName());
        delete sample;
        // A hardpoint keeps room under its frame for its name plate.
        const int32_t growth = std::string(type.name) == "AirplaneWeaponSlot" ? 16 : 0;
        // The script gives position and size, but the rectangle holds edges: 1 + 30 = 31 and 2 +
        // 40 = 42, or 58 for the hardpoint.
        EXPECT_EQ(RectText(window->GetRect()), "1,2,31," + std::to_string(42 + growth));
        ++made;
    }
    EXPECT_EQ(made, registered);
    // Without a lower bound, zero registered and zero made would agree and the test would pass
    // having checked nothing.
    EXPECT_GE(registered, 2);
}

// --- the thunks ---

// What the test functions received, as text.
std::string g_received;
// Exactly representable in binary, so the value comes back through Lua as the plain text "4.25".
constexpr double kNumberResult = 4.25;

void TakeNothing(GameShell&)
{
    g_received = "none";
}
void TakeBool(GameShell&, bool value)
{
    g_received = value ? "true" : "false";
}
void TakeInt(GameShell&, int32_t value)
{
    g_received = std::to_string(value);
}
double TakeNumber(GameShell&, double value)
{
    // std::to_string writes six decimals, hence "-0.500000" in the expected values.
    g_received = std::to_string(value);
    return kNumberResult;
}
void TakeTwoStrings(GameShell&, const str& first, const str& second)
{
    g_received = std::string(first.CStr()) + "|" + second.CStr();
}
bool TakeStringAndBool(GameShell&, const str& text, bool value)
{
    g_received = std::string(text.CStr()) + "|" + (value ? "true" : "false");
    // The result depends on the text alone, so a call with 'no' and a true value must give false;
    // a thunk that echoed its last argument would be caught.
    return text == str("yes");
}
void TakeStringAndInt(GameShell&, const str& text, int32_t value)
{
    g_received = std::string(text.CStr()) + "|" + std::to_string(value);
}

class GameLuaThunkTest : public ScriptTest
{
protected:
    // Binds one function per signature under test. The base set-up runs first because L() is used
    // right after it, and a failed assertion here keeps the test body from running.
    void SetUp() override
    {
        ScriptTest::SetUp();
        GameShell& shell = GetGameShell();
        ASSERT_TRUE(BindShellFunction(L(), "TakeNothing", shell, &TakeNothing));
        ASSERT_TRUE(BindShellFunction(L(), "TakeBool", shell, &TakeBool));
        ASSERT_TRUE(BindShellFunction(L(), "TakeInt", shell, &TakeInt));
        ASSERT_TRUE(BindShellFunction(L(), "TakeNumber", shell, &TakeNumber));
        ASSERT_TRUE(BindShellFunction(L(), "TakeTwoStrings", shell, &TakeTwoStrings));
        ASSERT_TRUE(BindShellFunction(L(), "TakeStringAndBool", shell, &TakeStringAndBool));
        ASSERT_TRUE(BindShellFunction(L(), "TakeStringAndInt", shell, &TakeStringAndInt));
    }
};

// Missing arguments become false, zero or empty text, and extra ones are ignored. By Lua's rule 0
// counts as true. Integers are cut toward zero, so -2.9 gives -2; 1e30 stops at the int32_t
// maximum and 0/0 gives 0. A number passed as text is written out, while a table becomes empty
// text. Functions without a result give nil.
TEST_F(GameLuaThunkTest, EachKindConvertsItsArgumentsAndResult)
{
    struct Case
    {
        const char* call;
        const char* received;
        const char* result;
    };
    const Case cases[] = {
        {"TakeNothing()", "none", "nil"},
        {"TakeNothing(1, 2)", "none", "nil"},
        {"TakeBool(true)", "true", "nil"},
        {"TakeBool(false)", "false", "nil"},
        {"TakeBool(nil)", "false", "nil"},
        {"TakeBool()", "false", "nil"},
        {"TakeBool(0)", "true", "nil"},
        {"TakeInt(2.9)", "2", "nil"},
        {"TakeInt(-2.9)", "-2", "nil"},
        {"TakeInt()", "0", "nil"},
        {"TakeInt('7')", "7", "nil"},
        {"TakeInt(1e30)", "2147483647", "nil"},
        {"TakeInt(0/0)", "0", "nil"},
        {"TakeNumber(-0.5)", "-0.500000", "4.25"},
        {"TakeNumber()", "0.000000", "4.25"},
        {"TakeTwoStrings('base', 'tab')", "base|tab", "nil"},
        {"TakeTwoStrings('base')", "base|", "nil"},
        {"TakeTwoStrings(12, {})", "12|", "nil"},
        {"TakeStringAndBool('yes', true)", "yes|true", "true"},
        {"TakeStringAndBool('no', 1)", "no|true", "false"},
        {"TakeStringAndBool()", "|false", "false"},
        {"TakeStringAndInt('item', 3.7)", "item|3", "nil"},
        {"TakeStringAndInt('item')", "item|0", "nil"},
    };
    for (const Case& c : cases)
    {
        // Neighbouring rows can expect the same text, so a call that never reached its function
        // would otherwise pass on the previous row's record.
        g_received.clear();
        EXPECT_EQ(Eval(c.call), c.result) << c.call;
        EXPECT_EQ(g_received, c.received) << c.call;
    }
}

TEST_F(GameLuaThunkTest, ANullFunctionIsNotBound)
{
    // Besides returning false, the refused bind must leave no global behind, so the name still
    // reads as nil.
    EXPECT_FALSE(BindShellFunction(L(), "Missing", GetGameShell(), ShellCall::None{}));
    EXPECT_EQ(Eval("Missing"), "nil");
}

TEST(GameLuaFunctionTable, HoldsTheTwentyOneNamesInOrder)
{
    // Sized by the table's count: a surplus name here won't compile, and a missing one leaves a
    // null entry that fails the comparison.
    const char* const expected[kGameLuaFunctionCount] = {"OnConfirmButton",
                                                         "OnBeginGCConfirm",
                                                         "OnBeginBaseAttack",
                                                         "AddAMillionMoney",
                                                         "MessageBoxClosed",
                                                         "IceptorDialogClosed",
                                                         "Floor",
                                                         "ShowLocation",
                                                         "ShowBase",
                                                         "ShowBaseAtTab",
                                                         "OnLaunchInterceptorsButton",
                                                         "SetWindowEnabled",
                                                         "AirstrikeUFO",
                                                         "InterceptUFO",
                                                         "InterceptTerror",
                                                         "RedirectAircraft",
                                                         "EngageDialogClosed",
                                                         "StockItemForFirstBase",
                                                         "MainMenuExitGame",
                                                         "GoToLocation",
                                                         "ReturnHome"};
    const GameLuaFunction* functions = GetGameLuaFunctions();
    for (int32_t i = 0; i < kGameLuaFunctionCount; ++i)
        EXPECT_STREQ(functions[i].name, expected[i]) << i;
}

// Binds the function table into the Lua state before each test and keeps the number of functions
// bound.
class GameLuaFunctionsTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        m_bound = BindGameLuaFunctions(GetGameShell(), L());
    }
    void TearDown() override
    {
        // The shell isn't owned by the fixture, so an amount set by one test would carry over into
        // the next.
        GetGameShell().game.corporation.funds = 0;
        ScriptTest::TearDown();
    }
    int32_t m_bound = 0;
};

TEST_F(GameLuaFunctionsTest, TheShellsFunctionsAreBound)
{
    // A minimum rather than an exact count: it matches the nine names checked below and lets more
    // rows become bound without touching this test.
    EXPECT_GE(m_bound, 9);
    for (const char* name : {"Floor", "AddAMillionMoney", "SetWindowEnabled", "MainMenuExitGame", "OnConfirmButton",
                             "OnBeginGCConfirm", "OnBeginBaseAttack", "MessageBoxClosed", "IceptorDialogClosed"})
        EXPECT_EQ(Eval(std::string("type(") + name + ")"), "function") << name;
}

TEST_F(GameLuaFunctionsTest, FloorGivesTheLargestIntegerNotAbove)
{
    // The negative half tells rounding down from cutting toward zero, which would give 0.
    EXPECT_EQ(Eval("Floor(-0.5)"), "-1");
    EXPECT_EQ(Eval("Floor(2.9)"), "2");
    EXPECT_EQ(Eval("Floor(3)"), "3");
}

TEST_F(GameLuaFunctionsTest, AddAMillionMoneyAddsAndStopsAtTheLargestAmount)
{
    // A reference to the live amount, so the script's change is read without fetching it again.
    int32_t& funds = GetGameShell().game.corporation.funds;
    funds = -250;
    Run("AddAMillionMoney()");
    EXPECT_EQ(funds, 999750);
    // Only ten below the maximum, where a plain addition of a million would overflow; the amount
    // has to stop at the limit.
    funds = std::numeric_limits<int32_t>::max() - 10;
    Run("AddAMillionMoney()");
    EXPECT_EQ(funds, std::numeric_limits<int32_t>::max());
}

class SetWindowEnabledTest : public WidgetTest
{
};

TEST_F(SetWindowEnabledTest, TheUpperModalWindowsWindowOfTheNameChanges)
{
    TModalWindow* lower = PushModal("lower", TRect(0, 0, 100, 100));
    TWindow* lowerButton = Add(lower, new TProbeWindow("button"));
    TModalWindow* upper = PushModal("upper", TRect(0, 0, 100, 100));
    // The upper button sits inside a panel, so finding it shows that the search goes below a
    // dialog's direct children.
    TWindow* panel = Add(upper, new TProbeWindow("panel"));
    TWindow* upperButton = Add(panel, new TProbeWindow("button"));
    TWindow* onlyLower = Add(lower, new TProbeWindow("onlylower"));
    GameShell& shell = GetGameShell();

    // Enabling works through the shown flag: false clears it and true sets it. Both dialogs hold a
    // "button", and only the upper one may change.
    EXPECT_TRUE(SetWindowEnabled(shell, "button", false));
    EXPECT_EQ(upperButton->GetFlags() & TWindow::kFlagShown, 0u);
    EXPECT_NE(lowerButton->GetFlags() & TWindow::kFlagShown, 0u);
    EXPECT_TRUE(SetWindowEnabled(shell, "button", true));
    EXPECT_NE(upperButton->GetFlags() & TWindow::kFlagShown, 0u);

    // The upper dialog has no window of this name, so the search has to go on to the dialog
    // beneath. A name found in neither gives false.
    EXPECT_TRUE(SetWindowEnabled(shell, "onlylower", false));
    EXPECT_EQ(onlyLower->GetFlags() & TWindow::kFlagShown, 0u);
    EXPECT_FALSE(SetWindowEnabled(shell, "nowhere", true));
}

} // namespace
} // namespace GameRegistrationTestFile
} // namespace Skarvelans
