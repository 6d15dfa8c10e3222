/*
 * Loads picture widgets from Lua descriptions and checks their shape, their removal and their
 * casts. The aspect settings are applied while the widget is built and show in its rectangle. A
 * click on a picture marked destroyonclick just puts it on the shell's deferredDeletes list; the
 * next geoscape update does the deleting, so the page's child list does not change while an event
 * is passing through it.
 */
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameShell.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledButton.h"
#include "game/widgets/TiledImage.h"
#include "tests/game/widgets/WidgetShellFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Skarvelans
{
namespace ScaledImageTestFile
{
namespace
{

using namespace KW50;

using ScaledImageTest = GameWidgetTest;

TEST_F(ScaledImageTest, AnAspectFixSetsTheHeightFromTheWidthOnce)
{
    struct Case
    {
        const char* properties;
        const char* rect;
    };
    // The ratio is width over height: at 2.0 a width of 100 gives a height of 50, so the top moves
    // to 120 - 50 = 70, or to 70 - 25 = 45 about the centre.
    const Case cases[] = {
        {"aspectfix = 2.0", "10,70,110,120"},  // the bottom edge stays at 120
        {"aspectfix2 = 2.0", "10,45,110,95"},  // the centre stays at 70
        {"aspectfix = 0.5", "10,-80,110,120"}, // twice as high as wide
        {"aspectfix = 0", "10,20,110,120"},    // a ratio that gives no height is ignored
        {"", "10,20,110,120"},
    };
    for (const Case& c : cases)
    {
        auto* image = Make(new NonUniformScaledImage, std::string("{ x = 10, y = 20, w = 100, h = 100, ") +
                                                          c.properties + " }");
        EXPECT_EQ(RectText(image->GetRect()), c.rect) << c.properties;
    }
    // The row with 0 is the one that logs this; leaving the setting out is no error.
    EXPECT_EQ(CountInLog("aspect ratio 0 ignored"), 1);
}

TEST_F(ScaledImageTest, AClickedPictureGoesAtTheNextUpdateOrLeavesTheListWhenDestroyedFirst)
{
    GameShell& shell = GetGameShell();
    auto* kept = Make(new NonUniformScaledImage, "{ x = 0, y = 0, w = 50, h = 50 }");
    auto* clicked = Make(new NonUniformScaledImage, "{ x = 100, y = 0, w = 50, h = 50, destroyonclick = true }");
    auto* early = Make(new NonUniformScaledImage, "{ x = 200, y = 0, w = 50, h = 50, destroyonclick = true }");

    Dispatch(kEventLeftDown, 10, 10);
    EXPECT_TRUE(shell.deferredDeletes.empty()) << "a plain picture lets the press through";
    Dispatch(kEventLeftDown, 110, 10);
    Dispatch(kEventLeftDown, 210, 10);
    ASSERT_EQ(shell.deferredDeletes, (std::vector<TWindow*>{clicked, early}));
    EXPECT_EQ(m_page->GetChildren().size(), 3u) << "nothing is removed during the dispatch";

    // Destroyed with its page, say, before the update comes.
    m_page->RemoveChild(early);
    // Deleting the picture takes it off the list; a pointer left there would be deleted a second
    // time by the update.
    delete early;
    EXPECT_EQ(shell.deferredDeletes, std::vector<TWindow*>{clicked});

    UpdateGeoscape(0.01f);
    EXPECT_TRUE(shell.deferredDeletes.empty());
    ASSERT_EQ(m_page->GetChildren().size(), 1u);
    EXPECT_EQ(m_page->GetChildren().front(), kept);
}

TEST_F(ScaledImageTest, EachCastAnswersItsOwnClassOnly)
{
    auto* image = Make(new NonUniformScaledImage, "{ w = 10, h = 10 }");
    auto* button = Make(new TiledButton, "{ w = 10, h = 10 }");
    auto* tiled = Make(new TiledImage, "{ w = 10, h = 10 }");
    EXPECT_EQ(CastToNonUniformScaledImage(image), image);
    // A class that does not match gives null, and so does a null pointer, so a caller can test the
    // result alone.
    EXPECT_EQ(CastToNonUniformScaledImage(tiled), nullptr);
    EXPECT_EQ(CastToNonUniformScaledImage(nullptr), nullptr);
    EXPECT_EQ(CastToTiledButton(button), button);
    EXPECT_EQ(CastToTiledButton(image), nullptr);
    EXPECT_EQ(CastToTiledButton(nullptr), nullptr);
}

} // namespace
} // namespace ScaledImageTestFile
} // namespace Skarvelans
