/*
 * Checks the shell's small helpers by calling each one and comparing what it returns or leaves
 * behind: window rectangles, a font style, the tooltip, an XML document, message records and the
 * process's current folder. Tests on the fixture feed input through Lua tables and files
 * registered under virtual names, then read results from the windows or from the record that
 * GetGameShell() returns. That record is shared between tests, so its queues are emptied after
 * each one. The current-folder test stands apart and needs no fixture.
 */
#include "engine/foundation/TStringTable.h"
#include "engine/ui/TLuaTable.h"
#include "engine/ui/TText.h"
#include "game/shell/GameShell.h"
#include "game/shell/LoadXmlFile.h"
#include "game/shell/QueueMessageBox.h"
#include "game/shell/ReadFontStyle.h"
#include "game/shell/SetCurrentDirectoryToExe.h"
#include "game/shell/ShowTooltip.h"
#include "game/shell/StackWindowsVertically.h"
#include "game/widgets/Tooltip.h"
#include "platform/ProgramFolder.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

namespace Skarvelans
{
namespace ShellHelpersTestFile
{
namespace
{

using namespace KW50;

class ShellHelpersTest : public GameWidgetTest
{
protected:
    // The queues are cleared before the base class tears down. Records left in them would break
    // the exact size checks of a later test in the same process.
    void TearDown() override
    {
        GameShell& shell = GetGameShell();
        shell.messageBoxQueue.clear();
        shell.goToBaseMessages.clear();
        shell.messageBoxLists.clear();
        GameWidgetTest::TearDown();
    }
    // Runs the table text through Lua as the global gTestFont, reads it back as a TLuaTable and
    // flattens the resulting style into one string. std::to_string prints floats with six
    // decimals, so 0.5 appears as 0.500000 in the expected texts.
    std::string FontText(const std::string& table)
    {
        Lua("gTestFont = " + table);
        std::unique_ptr<TLuaTable> font(Script()->GetGlobalTable("gTestFont"));
        const FontStyle style = ReadFontStyle(font.get());
        return std::string(style.name.CStr()) + " " + std::to_string(style.size) + " " +
               std::to_string(style.colour.r) + "," + std::to_string(style.colour.g) + "," +
               std::to_string(style.colour.b) + "," + std::to_string(style.colour.a);
    }
};

TEST_F(ShellHelpersTest, StackedWindowsGoOneBelowTheOtherAndTheParentFitsThem)
{
    TWindow* parent = Make(new TWindow, "{ x = 5, y = 5, w = 100, h = 300 }");
    StackWindowsVertically({}, *parent, 7);
    EXPECT_EQ(parent->GetHeight(), 7) << "no windows: the margin alone";
    EXPECT_EQ(parent->GetWidth(), 100);

    TWindow* first = Add(parent, new TProbeWindow("first", TRect(3, 90, 23, 110)));
    TWindow* second = Add(parent, new TProbeWindow("second", TRect(8, 0, 18, 5)));
    // In child order: the window added last is the front child.
    StackWindowsVertically(parent->GetChildren(), *parent, 4);
    // With margin 4, the second window is 5 high and takes 4 to 9. The first is 20 high and starts
    // at 9 + 4 = 13, ending at 33, and a last margin makes the parent 37 high. Left and right
    // edges stay as they were.
    EXPECT_EQ(RectText(second->GetRect()), "8,4,18,9");
    EXPECT_EQ(RectText(first->GetRect()), "3,13,23,33");
    EXPECT_EQ(parent->GetHeight(), 37);
}

TEST_F(ShellHelpersTest, AFontTableGivesNameSizeAndColourWithDefaultsForWhatItLacks)
{
    const std::string defaults = "fonts/skarvelans.mvec 1 1.000000,1.000000,1.000000,1.000000";
    EXPECT_EQ(ReadFontStyle(nullptr).name, str("fonts/skarvelans.mvec"));
    EXPECT_EQ(FontText("{}"), defaults);
    EXPECT_EQ(FontText("{ 'fonts/vaskpedia.mvec' }"), "fonts/vaskpedia.mvec 1 1.000000,1.000000,1.000000,1.000000");
    // The size is cut, not rounded: 13.9 gives 13. A colour table that is present but short gets 0
    // for its missing parts, not the default 1, so blue and alpha are 0 here.
    EXPECT_EQ(FontText("{ 'fonts/a.mvec', 13.9, { 0.5, 0.25 } }"), "fonts/a.mvec 13 0.500000,0.250000,0.000000,0.000000");
    // A third entry that is no table also gives all zeros; the white default applies only when the
    // entry is absent.
    EXPECT_EQ(FontText("{ 'fonts/a.mvec', 12, 'red' }"), "fonts/a.mvec 12 0.000000,0.000000,0.000000,0.000000");
}

TEST_F(ShellHelpersTest, ATooltipIsPulledInByTheOverlapAndASecondRequestChangesNothing)
{
    AddPicture("uitextures/whiteframe_rounded.png", 16, 16, [](int32_t, int32_t) { return 0xFFFFFFFFu; });
    const TRect hover(0, 0, kWidth, kHeight);
    // The point lies 10 from the right edge and 20 from the bottom, so the box would stick out; it
    // is moved back until its right and bottom edges meet the screen's.
    ASSERT_TRUE(ShowTooltip(hover, "Hangar", "", TPoint(kWidth - 10, kHeight - 20), true, 0, false, 1.0f, false));
    Tooltip* tooltip = GetGameShell().tooltip;
    ASSERT_NE(tooltip, nullptr);
    const int32_t w = tooltip->GetWidth();
    const int32_t h = tooltip->GetHeight();
    EXPECT_EQ(RectText(tooltip->GetRect()), RectText(TRect(kWidth - w, kHeight - h, kWidth, kHeight)));

    // While a tooltip is up, a request is refused as a whole: the different text, point and anchor
    // leave the existing window untouched.
    EXPECT_FALSE(ShowTooltip(hover, "Another text", "", TPoint(40, 40), false, 1, true, 2.0f, true, 10, 10, 60, 60));
    EXPECT_EQ(GetGameShell().tooltip, tooltip);
    EXPECT_EQ(RectText(tooltip->GetRect()), RectText(TRect(kWidth - w, kHeight - h, kWidth, kHeight)));
    EXPECT_FALSE(tooltip->IsPinned());
    EXPECT_NE(tooltip->GetTexture(), nullptr);
    EXPECT_EQ(tooltip->GetLabel()->GetText(), str("Hangar"));

    // Anchored: centred on the anchor's bottom, without frame.
    delete tooltip;
    // With the earlier tooltip deleted, a request is accepted again. The last four numbers are the
    // anchor's left, top, right and bottom, and they decide the place instead of the point (5, 5).
    ASSERT_TRUE(ShowTooltip(hover, "Hangar", "", TPoint(5, 5), true, 0, false, 1.0f, false, 100, 200, 161, 240));
    tooltip = GetGameShell().tooltip;
    // The anchor is 161 - 100 = 61 wide. A tooltip 41 wide would start at 100 + 20 / 2 = 110.
    EXPECT_EQ(tooltip->GetRect().left, 100 + (61 - tooltip->GetWidth()) / 2);
    EXPECT_EQ(tooltip->GetRect().bottom, 240);
    EXPECT_TRUE(tooltip->IsPinned());
    EXPECT_EQ(tooltip->GetTexture(), nullptr);
}

TEST_F(ShellHelpersTest, AnXmlFileLoadsOnlyWhenItIsWellFormed)
{
    AddFile("test/good.xml", "<Root><Entry name='a'/></Root>");
    AddFile("test/bad.xml", "<Root><Entry name='a'></Root>");
    TiXmlDocument document;
    EXPECT_TRUE(LoadXmlFile("test/good.xml", document));
    ASSERT_NE(document.FirstChildElement("Root"), nullptr);
    // The same document is reused on purpose: it still holds the good file's Root, so the next
    // check shows that a failed load also drops earlier content.
    EXPECT_FALSE(LoadXmlFile("test/bad.xml", document));
    EXPECT_EQ(document.FirstChildElement(), nullptr) << "the document is left empty";
    EXPECT_FALSE(LoadXmlFile("test/missing.xml", document));
}

TEST_F(ShellHelpersTest, TheQueuesTakeTheirRecords)
{
    // Each row pairs a label with its text; %1% and %2% mark where the arguments go, in order.
    AddFile("test/queue-strings.xml", "<Workbook><Row><Cell><Data>Arrived</Data></Cell><Cell><Data>%1% reached "
                                      "%2%</Data></Cell></Row></Workbook>");
    ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("test/queue-strings.xml"));
    GameShell& shell = GetGameShell();
    // The first argument ends up in resumeAtSpeed1, while the Text variant, called without it,
    // sets true.
    QueueMessageBox(false, "Arrived", "Hawk", "Bergen");
    QueueMessageBoxText("Done");
    ASSERT_EQ(shell.messageBoxQueue.size(), 2u);
    EXPECT_EQ(shell.messageBoxQueue[0].text, str("Hawk reached Bergen"));
    EXPECT_FALSE(shell.messageBoxQueue[0].resumeAtSpeed1);
    EXPECT_EQ(shell.messageBoxQueue[1].text, str("Done"));
    EXPECT_TRUE(shell.messageBoxQueue[1].resumeAtSpeed1);

    QueueGoToBaseMessage("Built", "North", "workshop", "Go");
    ASSERT_EQ(shell.goToBaseMessages.size(), 1u);
    const GameShell::GoToBaseMessage& goTo = shell.goToBaseMessages.front();
    EXPECT_TRUE(goTo.resumeAtSpeed1);
    // Joining the fields with a separator lets one comparison catch a missing text as well as two
    // swapped ones.
    EXPECT_EQ(goTo.message + "|" + goTo.baseName + "|" + goTo.tabName + "|" + goTo.buttonText,
              str("Built|North|workshop|Go"));

    QueueMessageList(false, "Items", "Delivered", "2 x Rifle", "North");
    ASSERT_EQ(shell.messageBoxLists.size(), 1u);
    const GameShell::MessageList& list = shell.messageBoxLists.front();
    EXPECT_FALSE(list.resumeAtSpeed1);
    EXPECT_EQ(list.title + "|" + list.message + "|" + list.list + "|" + list.baseName,
              str("Items|Delivered|2 x Rifle|North"));
}

// The helper acts once per process, so this test relies on no earlier call having been made in the
// same run.
TEST(SetCurrentDirectoryToExeTest, OnlyTheFirstCallEntersTheProgramsFolder)
{
    const std::string before = GetCurrentFolder();
    TempFolder elsewhere;
    ASSERT_TRUE(SetCurrentFolder(elsewhere.Path().c_str()));
    SetCurrentDirectoryToExe();
    EXPECT_EQ(GetCurrentFolder(), GetProgramFolder());
    // Leaving the program's folder again makes a second change of folder visible if it happened.
    ASSERT_TRUE(SetCurrentFolder(elsewhere.Path().c_str()));
    SetCurrentDirectoryToExe();
    EXPECT_NE(GetCurrentFolder(), GetProgramFolder()) << "later calls do nothing";
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    SetCurrentFolder(before.c_str());
}

} // namespace
} // namespace ShellHelpersTestFile
} // namespace Skarvelans
