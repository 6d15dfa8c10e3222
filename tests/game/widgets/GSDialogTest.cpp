/*
 * Checks the layout of framed dialogs and the dragging of movable windows against rectangles
 * worked out by hand, written as left, top, right, bottom. The fixture adds and loads the frame
 * pictures first, because their sizes decide how far a dialog grows and where its pieces go.
 * Dialogs are built from Lua descriptions and their pieces are then looked up by name. The drag
 * tests send mouse events through the shell; a release only lists the window for removal as a
 * watcher, and the next update empties that list.
 */
#include "game/campaign/ModList.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/widgets/GSDialog.h"
#include "game/widgets/MessageDialog.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TMovableWindow.h"
#include "game/widgets/TiledImage.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Skarvelans
{
namespace GSDialogTestFile
{
namespace
{

using namespace KW50;

// The frame pictures: corners 10 x 12, ornaments 20 x 12, top and bottom edges 8 x 12, side edges 9 x 8.
class GSDialogTest : public GameWidgetTest
{
protected:
    void SetUp() override
    {
        GameWidgetTest::SetUp();
        // Width and height matter here, not the colour: every expected rectangle in the frame
        // tests follows from these sizes.
        auto piece = [&](const char* name, int32_t w, int32_t h)
        {
            const std::string path = std::string(GSDialog::kFrameFolder) + name;
            AddPicture(path + ".png", w, h, [](int32_t, int32_t) { return 0xFFC0A040u; });
            // The tiled pieces ask for the unturned copy; both are loaded before the dialog looks.
            LoadedPicture(path);
            LoadedPicture(path + "?norotate");
        };
        for (const char* corner : {"corner_tl", "corner_tr", "corner_bl", "corner_br"})
            piece(corner, 10, 12);
        for (const char* ornament : {"mid_tl", "mid_tr", "mid_bl", "mid_br"})
            piece(ornament, 20, 12);
        // Only edge_t and edge_b exist as pictures, while the dialog's pieces are called edge_t1,
        // edge_t2, edge_b1 and edge_b2, so a piece name is not always a picture name.
        for (const char* edge : {"edge_t", "edge_t_small", "edge_b", "edge_b_small"})
            piece(edge, 8, 12);
        piece("edge_l", 9, 8);
        piece("edge_r", 9, 8);
        piece("bg", 16, 16);
    }

    // The pieces carry the frame folder in their window names, so the lookup puts the same prefix
    // before the short name.
    TWindow* Piece(const TWindow* dialog, const std::string& name) const
    {
        return dialog->FindChild((std::string(GSDialog::kFrameFolder) + name).c_str(), 1);
    }
};

TEST_F(GSDialogTest, TheFrameGrowsAroundTheContentInSixteenPieces)
{
    // Init and PostChildrenInit are called by hand here so that the content can be added between
    // them, as a child the frame finds already in place.
    auto* dialog = new GSDialog;
    m_page->AddChild(dialog, true);
    auto* content = new TWindow;
    content->SetName("content");
    content->SetPosition(5, 6);
    content->SetSize(50, 20);
    Lua("gTestDescription = { x = 100, y = 80, w = 300, h = 200 }");
    std::unique_ptr<TLuaTable> table(Script()->GetGlobalTable("gTestDescription"));
    TWindowStyle style(table.get());
    dialog->SetFlags(dialog->GetFlags() | TWindow::kFlagInitPending | TWindow::kFlagPostInitPending);
    dialog->Init(style);
    dialog->AddChild(content, true);
    dialog->PostChildrenInit(style);

    // From 100,80,400,280 the corner of 10 x 12 takes the left to 90, the top to 68, the right to
    // 410 and the bottom to 292. The content moves from 5,6 to 15,18 inside the dialog, which
    // keeps it at 105,86 on the screen.
    EXPECT_EQ(RectText(dialog->GetRect()), "90,68,410,292") << "grown by the corner on every side";
    EXPECT_EQ(RectText(content->GetRect()), "15,18,65,38") << "the content stays where it was on screen";
    EXPECT_EQ(dialog->GetChildren().back(), Piece(dialog, "bg")) << "the background is drawn first";

    // E = floor((300 - 2 x 20) / 3) = 86 and S = 300 - 2 x 86 - 2 x 20 = 88.
    struct Case
    {
        const char* name;
        bool tiled;
        const char* rect;
    };
    // Between the corners the top row adds up to 86 + 20 + 88 + 20 + 86 = 300, the middle edge
    // taking what the division leaves over. The bottom row starts at 210, two pixels above the
    // background's lower end, and the side edges stop at the same 210.
    const Case cases[] = {
        {"bg", true, "10,12,310,212"},
        {"corner_tl", false, "0,0,10,12"},
        {"edge_t1", true, "10,0,96,12"},
        {"mid_tl", false, "96,0,116,12"},
        {"edge_t_small", true, "116,0,204,12"},
        {"mid_tr", false, "204,0,224,12"},
        {"edge_t2", true, "224,0,310,12"},
        {"corner_tr", false, "310,0,320,12"},
        {"edge_l", true, "0,12,9,210"},
        {"edge_r", true, "310,12,319,210"},
        {"corner_bl", false, "0,210,10,222"},
        {"edge_b1", true, "10,210,96,222"},
        {"mid_bl", false, "96,210,116,222"},
        {"edge_b_small", true, "116,210,204,222"},
        {"mid_br", false, "204,210,224,222"},
        {"edge_b2", true, "224,210,310,222"},
        {"corner_br", false, "310,210,320,222"},
    };
    for (const Case& c : cases)
    {
        TWindow* piece = Piece(dialog, c.name);
        ASSERT_NE(piece, nullptr) << c.name;
        EXPECT_EQ(RectText(piece->GetRect()), c.rect) << c.name;
        EXPECT_EQ(piece->IsKindOf(TiledImage::GetCreateFn()), c.tiled) << c.name;
        EXPECT_EQ(piece->IsKindOf(NonUniformScaledImage::GetCreateFn()), !c.tiled) << c.name;
    }
    // Sixteen frame pieces, the background and the content.
    EXPECT_EQ(dialog->GetChildren().size(), 18u);

    // The dialog set back to its content's rectangle, smaller, and framed again.
    dialog->SetPosition(100, 80);
    dialog->SetSize(150, 100);
    // BuildFrame grows the rectangle the dialog has at that moment, so position and size are set
    // back first; otherwise the corner would be added to a dialog already grown by it.
    dialog->BuildFrame(150, 100);
    EXPECT_EQ(RectText(dialog->GetRect()), "90,68,260,192");
    // The content was moved by the corner when the frame was first built. A second shift would put
    // it at 25,30.
    EXPECT_EQ(RectText(content->GetRect()), "15,18,65,38") << "its other children stay";
    EXPECT_EQ(dialog->GetChildren().size(), 18u) << "the pieces are laid out again, not made again";
    // E = floor((150 - 40) / 3) = 36 and S = 150 - 72 - 40 = 38.
    EXPECT_EQ(RectText(Piece(dialog, "bg")->GetRect()), "10,12,160,112");
    // The small edge starts after the corner, one long edge and one ornament, 10 + 36 + 20 = 66,
    // and ends at 66 + 38 = 104.
    EXPECT_EQ(RectText(Piece(dialog, "edge_t_small")->GetRect()), "66,0,104,12");
    EXPECT_EQ(RectText(Piece(dialog, "corner_tr")->GetRect()), "160,0,170,12");
    EXPECT_EQ(RectText(Piece(dialog, "edge_r")->GetRect()), "160,12,169,110");
    EXPECT_EQ(RectText(Piece(dialog, "corner_br")->GetRect()), "160,110,170,122");
}

// The null renderer does not wait for the background loader: a frame picture the loader has not reached
// yet must still give the frame its size, whatever the loader's progress.
TEST_F(GSDialogTest, AFramePictureNotLoadedYetStillSizesTheFrame)
{
    ModList& mods = GetActiveMods();
    // The list of mods is shared, so a copy is kept and put back as soon as the dialog is built;
    // the extra folder would otherwise stay active after this test.
    const ModList savedMods = mods;
    mods.push_back("mods/framecheck/");
    // This picture is added but, unlike those of the fixture, not loaded. Only the top left corner
    // is replaced, yet all four sides grow by its 14 x 16, so this one picture sets the margin:
    // 100 - 14 = 86 and 400 + 14 = 414.
    AddPicture("mods/framecheck/uitextures/gsdialog/corner_tl.png", 14, 16,
               [](int32_t, int32_t) { return 0xFF2040C0u; });
    auto* dialog = Make(new GSDialog, "{ x = 100, y = 80, w = 300, h = 200 }");
    mods = savedMods;
    EXPECT_EQ(RectText(dialog->GetRect()), "86,64,414,296") << "grown by the mod's corner of 14 x 16";
    ASSERT_NE(Piece(dialog, "bg"), nullptr);
    EXPECT_EQ(RectText(Piece(dialog, "bg")->GetRect()), "14,16,314,216");
}

TEST_F(GSDialogTest, ADialogWithoutExternalBordersAndANarrowOneStayWhole)
{
    auto* plain = Make(new MessageDialog, "{ x = 100, y = 80, w = 300, h = 200, hasExternalBorders = false }");
    EXPECT_EQ(RectText(plain->GetRect()), "100,80,400,280");
    EXPECT_TRUE(plain->GetChildren().empty());
    EXPECT_TRUE(plain->IsKindOf(GSDialog::GetCreateFn()));
    EXPECT_TRUE(plain->IsKindOf(TMovableWindow::GetCreateFn()));

    // Narrower than the two ornaments: the edges get no width instead of a negative one.
    auto* narrow = Make(new GSDialog, "{ x = 100, y = 80, w = 30, h = 40 }");
    // With w = 30 the long edges would come to (30 - 40) / 3, which is below zero, and the small
    // one has nothing left either.
    for (const char* edge : {"edge_t1", "edge_t_small", "edge_t2", "edge_b1", "edge_b_small", "edge_b2"})
        EXPECT_EQ(Piece(narrow, edge)->GetWidth(), 0) << edge;
}

TEST_F(GSDialogTest, ADraggedDialogStopsAtEachEdgeOfTheScreen)
{
    GameShell& shell = GetGameShell();
    auto* dialog = Make(new TMovableWindow, "{ x = 100, y = 100, w = 200, h = 100, movable = true }");
    struct Case
    {
        TPoint to;
        const char* rect;
    };
    // The press at 110,110 holds the window 10 pixels in from its corner, so a mouse at 160 puts
    // the corner at 150. On the 640 x 480 screen a window of 200 x 100 can go no further than 640
    // - 200 = 440 and 480 - 100 = 380. Each axis is limited by itself: the other still follows the
    // mouse.
    const Case cases[] = {
        {TPoint(160, 160), "150,150,350,250"},
        {TPoint(-500, 160), "0,150,200,250"},
        {TPoint(2000, 160), "440,150,640,250"},
        {TPoint(160, -500), "150,0,350,100"},
        {TPoint(160, 2000), "150,380,350,480"},
    };
    for (const Case& c : cases)
    {
        // Each round starts from the same place, which keeps the 10 pixel hold that the expected
        // rectangles are based on.
        dialog->SetPosition(100, 100);
        Dispatch(kEventLeftDown, 110, 110);
        EXPECT_TRUE(dialog->IsDragging());
        Dispatch(kEventMouseMove, c.to.x, c.to.y);
        EXPECT_EQ(RectText(dialog->GetRect()), c.rect) << c.to.x << "," << c.to.y;
        Dispatch(kEventLeftUp, c.to.x, c.to.y);
        EXPECT_FALSE(dialog->IsDragging());
        // Heard as a watcher and as the window under the mouse, the release may list it twice.
        ASSERT_FALSE(shell.deferredWatcherRemovals.empty());
        for (TWindow* listed : shell.deferredWatcherRemovals)
            EXPECT_EQ(listed, dialog);
        // The update takes the window off the list, so the next round's check that the list is not
        // empty sees only its own release.
        UpdateGeoscape(0.01f);
        EXPECT_TRUE(shell.deferredWatcherRemovals.empty());
    }
    // No longer watching: a move does nothing.
    Dispatch(kEventMouseMove, 300, 300);
    EXPECT_EQ(RectText(dialog->GetRect()), "150,380,350,480");

    // Larger than the screen: it stays at 0 instead of going off the left and top.
    dialog->SetSize(700, 500);
    dialog->SetPosition(0, 0);
    Dispatch(kEventLeftDown, 10, 10);
    Dispatch(kEventMouseMove, 300, 300);
    // Here the far limits are negative, 640 - 700 = -60 and 480 - 500 = -20, so the limit at 0 has
    // to win over them.
    EXPECT_EQ(RectText(dialog->GetRect()), "0,0,700,500");
    Dispatch(kEventLeftUp, 300, 300);

    // A window released and destroyed before the update leaves the list.
    m_page->RemoveChild(dialog);
    delete dialog;
    EXPECT_TRUE(shell.deferredWatcherRemovals.empty());
}

TEST_F(GSDialogTest, AWindowThatIsNotMovableLetsThePressThrough)
{
    auto* fixed = Make(new TMovableWindow, "{ x = 100, y = 100, w = 200, h = 100 }");
    // Without the movable property the window reports the press as not handled and starts no drag,
    // so the later move leaves it where it is.
    EXPECT_FALSE(fixed->OnMouseDown(TPoint(5, 5)));
    Dispatch(kEventLeftDown, 110, 110);
    Dispatch(kEventMouseMove, 300, 300);
    EXPECT_EQ(RectText(fixed->GetRect()), "100,100,300,200");
    EXPECT_FALSE(fixed->IsDragging());
}

} // namespace
} // namespace GSDialogTestFile
} // namespace Skarvelans
