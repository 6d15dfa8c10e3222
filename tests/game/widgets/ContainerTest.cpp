/*
 * Checks how far a Container pans its children by wheel, by dragging and through a linked partner.
 * Each test opens containers from a script description, sends mouse events in window coordinates,
 * then reads back the offset and the children's rectangles. The offset runs from 0 down to the
 * container's height minus its extent, so content reaching to 250 in a container 100 high stops at
 * 100 - 250 = -150.
 */
#include "game/widgets/Container.h"
#include "tests/game/widgets/ListWidgetFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace Skarvelans
{
namespace ContainerTestFile
{
namespace
{

using namespace KW50;

// A container at (10, 10), 100 pixels high, whose two children reach down to the bottom given.
std::string ContainerOf(const char* name, int32_t x, int32_t bottom, const char* extra = "")
{
    // The lower child starts at 70 and is bottom - 70 high, so it ends exactly at bottom: 250
    // gives a height of 180. The extra text goes in ahead of the children and has to bring its own
    // trailing comma.
    return std::string("Container { name = '") + name + "', x = " + std::to_string(x) +
           ", y = 10, w = 100, h = 100, " + extra + " TiledImage { name = '" + name +
           "top', x = 0, y = 0, w = 80, h = 60 }, TiledImage { name = '" + name +
           "low', x = 0, y = 70, w = 80, h = " + std::to_string(bottom - 70) + " } },";
}

class ContainerTest : public ListWidgetTest
{
protected:
    void Drag(int32_t fromY, int32_t toY)
    {
        Dispatch(kEventLeftDown, 50, fromY);
        Dispatch(kEventMouseMove, 50, toY);
        Dispatch(kEventLeftUp, 50, toY);
    }
};

TEST_F(ContainerTest, AContainerWhoseChildrenFitNeverPansNorItsLinkedContainer)
{
    Open(ContainerOf("fits", 10, 90) + ContainerOf("long", 200, 250));
    auto* fits = Get<Container>("fits");
    auto* linked = Get<Container>("long");
    ASSERT_NE(fits, nullptr);
    ASSERT_NE(linked, nullptr);
    fits->SetLinked(linked);
    EXPECT_EQ(fits->GetExtent(), 90);

    Wheel(TPoint(50, 50), kButtonWheelBackward);
    Wheel(TPoint(50, 50), kButtonWheelForward);
    Drag(50, 0);
    // Called directly, without an event, so the limit has to hold here too.
    fits->Pan(-40);

    EXPECT_EQ(fits->GetOffset(), 0);
    EXPECT_EQ(Get<TWindow>("fitslow")->GetRect().top, 70);
    EXPECT_EQ(linked->GetOffset(), 0);
    EXPECT_EQ(Get<TWindow>("longlow")->GetRect().top, 70);
}

TEST_F(ContainerTest, TheWheelAndDraggingStopAtTheStartAndWhereTheEndMeetsTheBottom)
{
    Open(ContainerOf("long", 10, 250));
    auto* container = Get<Container>("long");
    ASSERT_NE(container, nullptr);
    TWindow* low = Get<TWindow>("longlow");

    for (int i = 0; i < 3; ++i)
        Wheel(TPoint(50, 50), kButtonWheelForward);
    EXPECT_EQ(container->GetOffset(), 0) << "the wheel at the top moves nothing";
    EXPECT_EQ(low->GetRect().top, 70);

    Wheel(TPoint(50, 50), kButtonWheelBackward);
    EXPECT_EQ(container->GetOffset(), -Container::kWheelStep);

    // A move of 70 pixels passes the start as long as kWheelStep is below 70. The release at y =
    // 120 lies below the container's bottom edge at 110 and must still end the drag.
    Drag(50, 120);
    EXPECT_EQ(container->GetOffset(), 0) << "dragged down past the start";
    EXPECT_FALSE(container->IsDragging());

    Drag(100, 20);
    Drag(100, 20);
    // The range is 150 pixels, so two drags of 80 already use it up and this one pushes against
    // the limit.
    Drag(100, 20);
    EXPECT_EQ(container->GetOffset(), 100 - 250) << "dragged up past the end";
    EXPECT_EQ(low->GetRect().bottom, 100) << "the last child's bottom meets the bottom edge";
    EXPECT_EQ(Get<TWindow>("longtop")->GetRect().top, 100 - 250);
}

TEST_F(ContainerTest, TwoLinkedContainersPanTogetherOncePerEvent)
{
    Open(ContainerOf("left", 10, 250) + ContainerOf("right", 200, 250));
    auto* left = Get<Container>("left");
    auto* right = Get<Container>("right");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The link goes both ways. If a pan were handed back to its sender, one wheel event would move
    // a container by more than the single step expected below.
    left->SetLinked(right);
    right->SetLinked(left);

    Wheel(TPoint(50, 50), kButtonWheelBackward);
    EXPECT_EQ(left->GetOffset(), -Container::kWheelStep);
    EXPECT_EQ(right->GetOffset(), -Container::kWheelStep);
    EXPECT_EQ(Get<TWindow>("rightlow")->GetRect().top, 70 - Container::kWheelStep);

    Wheel(TPoint(250, 50), kButtonWheelBackward);
    EXPECT_EQ(left->GetOffset(), -2 * Container::kWheelStep);
    EXPECT_EQ(Get<TWindow>("leftlow")->GetRect().top, 70 - 2 * Container::kWheelStep);
}

TEST_F(ContainerTest, TheScrollBarStaysAndDoesNotCountAndArrangeDownWithoutChildrenHasItsOwnHeight)
{
    Open(ContainerOf("long", 10, 150, "TiledImage { name = 'scrollbar', x = 88, y = 0, w = 12, h = 400 },") +
         "Container { name = 'empty', x = 200, y = 10, w = 100, h = 100, arrangeDown = true },");
    auto* container = Get<Container>("long");
    ASSERT_NE(container, nullptr);
    // Counting the bar would give 400. An extent of 150 leaves 50 pixels to pan, so the full step
    // expected next needs a kWheelStep of at most 50.
    EXPECT_EQ(container->GetExtent(), 150);
    Wheel(TPoint(50, 50), kButtonWheelBackward);
    EXPECT_EQ(container->GetOffset(), -Container::kWheelStep);
    EXPECT_EQ(Get<TWindow>("scrollbar")->GetRect().top, 0);

    auto* empty = Get<Container>("empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetExtent(), 100);
    Wheel(TPoint(250, 50), kButtonWheelBackward);
    EXPECT_EQ(empty->GetOffset(), 0);
}

} // namespace
} // namespace ContainerTestFile
} // namespace Skarvelans
