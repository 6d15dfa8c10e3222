/*
 * Exercises the window tree through a live window manager: flags, child order, coordinates, hit
 * testing, drawing, visibility, deferred destruction, type tags and animation tasks. Most tests
 * hang windows below the fixture's screen or a pushed modal window, act on them, and compare the
 * tree, the flags or the list of calls that probe windows recorded. Child lists run front first,
 * while drawing runs back to front. Windows given up through the tree are destroyed only when the
 * manager handles its pending list, so tests that count destruction call that step themselves.
 */
#include "engine/foundation/TClock.h"
#include "engine/render/TRenderer.h"
#include "engine/ui/TWindowAnim.h"
#include "engine/ui/TWindowClearFlags.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <chrono>
#include <memory>
#include <thread>

namespace KW50
{
namespace TWindowTestFile
{
namespace
{

// Long enough for a running clock to move on.
constexpr int kPausedClockWaitMs = 5;

using WindowTest = WindowSystemTest;

// Keeps the order of the child list, so the first name is the front child.
std::vector<std::string> NamesOf(const TWindow* parent)
{
    std::vector<std::string> names;
    for (const TWindow* child : parent->GetChildren())
        names.push_back(child->GetName().CStr());
    return names;
}

TEST_F(WindowTest, ANewWindowCarriesItsSerialsLowByteInTheTopByte)
{
    // Windows are made until one has a serial of 256 or more with a low byte of 0 (the 257th window of a
    // run has serial 256).
    std::vector<std::unique_ptr<TWindow>> windows;
    do
        windows.push_back(std::make_unique<TWindow>());
    while (windows.back()->GetSerial() < 256 || (windows.back()->GetSerial() & 0xff) != 0);
    // A low byte of 0 adds nothing to the top byte, which leaves only the two shown bits, 0x300.
    EXPECT_EQ(windows.back()->GetFlags(), 0x300u);
    const TWindow& previous = *windows[windows.size() - 2];
    EXPECT_EQ(previous.GetSerial() + 1, windows.back()->GetSerial());
    // The serial just before ends in the byte 255. Moved up by 24 bits that is 0xff000000, and the
    // shown bits make it 0xff000300.
    EXPECT_EQ(previous.GetFlags(), 0xff000300u);
    EXPECT_EQ(previous.GetSerialText(), str::Format("%8x", static_cast<unsigned>(previous.GetSerial())));
}

TEST_F(WindowTest, SetFlagsChangesOnlyTheChangeableBits)
{
    std::vector<std::unique_ptr<TWindow>> made;
    // A window whose top byte is 0 would have no unchangeable bit set, so clearing its flags would
    // have nothing to refuse. Serials follow one another, so a second window is enough when the
    // first has a low byte of 0.
    do
        made.push_back(std::make_unique<TWindow>());
    while ((made.back()->GetSerial() & 0xff) == 0);
    TWindow& window = *made.back();
    const uint32_t serialByte = window.GetFlags() & 0xff000000u;
    ASSERT_NE(serialByte, 0u);

    // A request of 0 also asks for the serial byte to be cleared. That part is refused, and the
    // log line names exactly the refused bits as eight hexadecimal digits.
    window.SetFlags(0);
    EXPECT_EQ(window.GetFlags(), serialByte) << "both shown bits cleared, the serial byte kept";
    EXPECT_EQ(CountInLog(
                  str::Format("will ignore your attempt to change these unchangeable flags: %08x", serialByte)
                      .CStr()),
              1);

    const struct
    {
        uint32_t requested;
        uint32_t kept;
    } cases[] = {
        {0x1, 0x0},               // modal: constructors only
        {0x2, 0x0},               // focusable
        {0x8, 0x8},               // begins a radio group
        {0x1000, 0x1000},         // opaque
        {0x40300, 0x40300},       // default button, shown
        {0x00ffff08, 0x00ffff08}, // every changeable bit
    };
    for (const auto& c : cases)
    {
        // Passing the serial byte along leaves only the listed bits in question. One window serves
        // all cases, so each case must also drop what the one before it set: after 0x8, the
        // request 0x1000 has to leave 0x1000 alone.
        window.SetFlags(serialByte | c.requested);
        EXPECT_EQ(window.GetFlags(), serialByte | c.kept) << std::hex << c.requested;
    }
}

TEST_F(WindowTest, OnlyTheVisibleBitInvalidates)
{
    TWindow window;
    // Drawing first brings the manager to a valid state, so that any later invalidation comes from
    // the calls under test.
    m_manager->Draw();
    ASSERT_FALSE(m_manager->IsInvalid());
    // Shown and visible are separate bits. Clearing the shown bit through SetFlags asks for no
    // redraw, while SetVisible does, even for a window that has no parent.
    window.SetFlags(window.GetFlags() & ~TWindow::kFlagShown);
    EXPECT_FALSE(m_manager->IsInvalid());
    window.SetVisible(false);
    EXPECT_TRUE(m_manager->IsInvalid());
}

TEST_F(WindowTest, TheFrontChildIsDrawnLastAndHitFirst)
{
    auto* parent = Add(m_screen, new TProbeWindow("parent", TRect(0, 0, 200, 200)));
    Add(parent, new TProbeWindow("a", TRect(10, 10, 60, 60)));
    Add(parent, new TProbeWindow("b", TRect(40, 40, 90, 90)));
    EXPECT_EQ(NamesOf(parent), (std::vector<std::string>{"b", "a"}));

    // The point (50, 50) lies in both rectangles, and b wins because it was added last and is in
    // front. The point (20, 20) lies only in a, and (150, 150) in neither, so the parent itself is
    // the answer.
    EXPECT_EQ(parent->FindWindowAtPoint(TPoint(50, 50), TWindow::kUnlimitedDepth)->GetName(), str("b"));
    EXPECT_EQ(parent->FindWindowAtPoint(TPoint(20, 20), TWindow::kUnlimitedDepth)->GetName(), str("a"));
    EXPECT_EQ(parent->FindWindowAtPoint(TPoint(150, 150), TWindow::kUnlimitedDepth), parent);

    m_manager->Draw();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"parent:draw", "a:draw", "b:draw"}));
}

// Remembers the viewport and clip rectangle it was drawn with.
class TClipProbe : public TWindow
{
public:
    // The rectangle is in the parent's coordinates, since it goes straight into SetPosition and
    // SetSize.
    explicit TClipProbe(const TRect& rect)
    {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
    }
    void Draw() override
    {
        drawn = true;
        viewport = TRenderer::GetInstance()->GetViewport();
        clip = TRenderer::GetInstance()->GetClipRect();
    }
    bool drawn = false;
    TRect viewport;
    TRect clip;
};

TEST_F(WindowTest, EachWindowDrawsInItsOwnViewportClippedByItsAncestors)
{
    // Positions add up along the chain. The child starts at 100 + 150 = 250 across and 100 + 50 =
    // 150 down, and is 100 by 100. The third window starts at 250 + 60 = 310, beyond the panel's
    // right edge at 300, so no part of it can be seen.
    auto* panel = Add(m_screen, new TClipProbe(TRect(100, 100, 300, 200)));
    auto* child = Add(panel, new TClipProbe(TRect(150, 50, 250, 150)));
    auto* outside = Add(child, new TClipProbe(TRect(60, 0, 70, 10)));
    TRenderer* renderer = TRenderer::GetInstance();
    const TRect viewportBefore = renderer->GetViewport();
    const TRect clipBefore = renderer->GetClipRect();

    m_manager->Draw();
    ASSERT_TRUE(child->drawn);
    const TRect viewport = child->viewport;
    const TRect clip = child->clip;
    // The viewport keeps the child's full size, to 350 by 250, so its own coordinates do not shift
    // when it is partly hidden. Only the clip rectangle is cut.
    EXPECT_EQ(TPoint(viewport.left, viewport.top), TPoint(250, 150));
    EXPECT_EQ(TPoint(viewport.right, viewport.bottom), TPoint(350, 250));
    EXPECT_EQ(TPoint(clip.left, clip.top), TPoint(250, 150));
    EXPECT_EQ(TPoint(clip.right, clip.bottom), TPoint(300, 200)) << "cut by the panel";
    EXPECT_FALSE(outside->drawn) << "a window outside the clip is skipped with its subtree";
    EXPECT_EQ(TPoint(panel->clip.right, panel->clip.bottom), TPoint(300, 200));

    // Drawing must put back the renderer's viewport and clip rectangle, or whatever is drawn next
    // would inherit those of the last window.
    const TRect viewportAfter = renderer->GetViewport();
    const TRect clipAfter = renderer->GetClipRect();
    EXPECT_EQ(TPoint(viewportAfter.right, viewportAfter.bottom),
              TPoint(viewportBefore.right, viewportBefore.bottom));
    EXPECT_EQ(TPoint(clipAfter.right, clipAfter.bottom), TPoint(clipBefore.right, clipBefore.bottom));
}

TEST_F(WindowTest, HiddenChildrenAreNeitherHitNorDrawn)
{
    auto* parent = Add(m_screen, new TProbeWindow("parent", TRect(0, 0, 200, 200)));
    auto* a = Add(parent, new TProbeWindow("a", TRect(10, 10, 60, 60)));
    auto* b = Add(parent, new TProbeWindow("b", TRect(10, 10, 60, 60)));
    // Both windows have the same rectangle and b is in front, so a can be hit only while b is out
    // of play. Either bit is enough for that: first the visible bit is off, then visible is on
    // again but shown is off.
    b->SetVisible(false);
    EXPECT_EQ(parent->FindWindowAtPoint(TPoint(20, 20), TWindow::kUnlimitedDepth), a);
    b->SetVisible(true);
    b->SetFlags(b->GetFlags() & ~TWindow::kFlagShown);
    EXPECT_EQ(parent->FindWindowAtPoint(TPoint(20, 20), TWindow::kUnlimitedDepth), a);
    parent->SetVisible(false);
    m_manager->Draw();
    EXPECT_EQ(Seen(), std::vector<std::string>{}) << "a hidden window's subtree is not drawn";
}

TEST_F(WindowTest, FindChildLooksAsDeepAsAsked)
{
    TWindow root;
    root.SetName("root");
    auto* child = new TWindow;
    child->SetName("child");
    auto* grandchild = new TWindow;
    grandchild->SetName("deep");
    auto* sibling = new TWindow;
    sibling->SetName("deep");
    // The tree holds two windows named "deep": the grandchild at depth 2 and the sibling at depth
    // 1. A depth of 0 looks at the starting window alone, and each further step adds one level.
    child->AddChild(grandchild, false);
    root.AddChild(child, false);
    root.AddChild(sibling, false); // in front of child

    EXPECT_EQ(root.FindChild("root", 0), &root);
    EXPECT_EQ(root.FindChild("child", 0), nullptr);
    EXPECT_EQ(root.FindChild("child", 1), child);
    EXPECT_EQ(child->FindChild("deep", 1), grandchild);
    EXPECT_EQ(root.FindChild("deep", 1), sibling) << "the front child is searched first";
    sibling->SetName("other");
    EXPECT_EQ(root.FindChild("deep", 1), nullptr);
    // With the sibling renamed, only the grandchild matches, and it is out of reach for a depth of
    // 1.
    EXPECT_EQ(root.FindChild("deep", 2), grandchild);
    EXPECT_EQ(root.FindChild("deep", TWindow::kUnlimitedDepth), grandchild);
    EXPECT_EQ(root.FindChild("Deep", TWindow::kUnlimitedDepth), nullptr) << "names are case-sensitive";
}

TEST_F(WindowTest, ReorderMovesAWindowAmongItsSiblings)
{
    // Each row starts from the order a, b, c. Moving the front window forward or the back window
    // backward changes nothing. "Next to" puts the window directly in front of the other one, so a
    // next to c gives b, a, c; without another window it goes to the back. An unknown mode such as
    // 7 leaves the order alone.
    const struct
    {
        const char* window;
        int32_t mode;
        const char* other;
        std::vector<std::string> order; // front first
    } cases[] = {
        {"c", TWindow::kReorderToFront, nullptr, {"c", "a", "b"}},
        {"a", TWindow::kReorderToBack, nullptr, {"b", "c", "a"}},
        {"b", TWindow::kReorderForward, nullptr, {"b", "a", "c"}},
        {"a", TWindow::kReorderForward, nullptr, {"a", "b", "c"}},
        {"b", TWindow::kReorderBackward, nullptr, {"a", "c", "b"}},
        {"c", TWindow::kReorderBackward, nullptr, {"a", "b", "c"}},
        {"c", TWindow::kReorderNextTo, "a", {"c", "a", "b"}},
        {"a", TWindow::kReorderNextTo, "c", {"b", "a", "c"}},
        {"a", TWindow::kReorderNextTo, nullptr, {"b", "c", "a"}},
        {"a", 7, "b", {"a", "b", "c"}},
    };
    for (const auto& c : cases)
    {
        TWindow parent;
        // Each new child goes to the front, so adding c, b, a gives the order a, b, c.
        for (const char* name : {"c", "b", "a"})
        {
            auto* child = new TWindow;
            child->SetName(name);
            parent.AddChild(child, false);
        }
        TWindow* other = c.other ? parent.FindChild(c.other, 1) : nullptr;
        parent.FindChild(c.window, 1)->ReorderWindow(c.mode, other);
        EXPECT_EQ(NamesOf(&parent), c.order) << c.window << " mode " << c.mode;
    }
}

TEST_F(WindowTest, FitToChildrenNeverShrinks)
{
    // The window starts at 100 by 50 and grows to the children's right and bottom edges, not to
    // their sizes. The second child is 70 high, more than 50, but its bottom edge is at 20, so the
    // height stays. The third reaches 140 across and only 30 down, so only the width grows.
    const struct
    {
        TRect child;
        int32_t width;
        int32_t height;
    } cases[] = {
        {TRect(0, 60, 80, 120), 100, 120},
        {TRect(-50, -50, 20, 20), 100, 50}, // negative offsets do not widen
        {TRect(10, 10, 140, 30), 140, 50},
    };
    for (const auto& c : cases)
    {
        TWindow window;
        window.SetSize(100, 50);
        auto* child = new TWindow;
        child->SetPosition(c.child.left, c.child.top);
        child->SetSize(c.child.right - c.child.left, c.child.bottom - c.child.top);
        child->SetVisible(false); // visible or not, children count
        window.AddChild(child, false);
        window.FitToChildren();
        EXPECT_EQ(window.GetWidth(), c.width);
        EXPECT_EQ(window.GetHeight(), c.height);
    }
}

TEST_F(WindowTest, CoordinatesFollowTheParentChain)
{
    auto* panel = Add(m_screen, new TWindow);
    panel->SetPosition(100, 50);
    panel->SetSize(200, 100);
    auto* child = Add(panel, new TWindow);
    child->SetPosition(10, 20);
    child->SetSize(30, 40);

    // The offsets add up to 100 + 10 = 110 and 50 + 20 = 70; the size of 30 by 40 then gives the
    // right and bottom edges.
    TRect r = child->GetScreenRectCopy();
    EXPECT_EQ(r.left, 110);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 140);
    EXPECT_EQ(r.bottom, 110);
    TPoint p(1, 2);
    // The screen conversions use the whole chain, (110, 70), while the parent conversions use only
    // the child's own position, (10, 20). Each pair must undo itself, so the point returns to (1,
    // 2).
    child->ClientToScreen(p);
    EXPECT_EQ(p, TPoint(111, 72));
    child->ScreenToClient(p);
    EXPECT_EQ(p, TPoint(1, 2));
    child->ClientToParent(p);
    EXPECT_EQ(p, TPoint(11, 22));
    child->ParentToClient(p);
    EXPECT_EQ(p, TPoint(1, 2));
    child->GetClientRect(r);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 40);

    // The visible rectangle is cut by every container, and by the screen for a child past its edge.
    child->SetPosition(180, -30);
    // The child now covers 280 to 310 across and 20 to 60 down on the screen. The panel covers 100
    // to 300 and 50 to 150, so 280 to 300 and 50 to 60 remain.
    child->GetVisibleRect(r);
    EXPECT_EQ(r.left, 280);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 60);
    panel->SetPosition(-100, 0);
    child->SetPosition(80, 0);
    // The panel starts at -100, so the child covers -20 to 10. It lies inside the panel, and it is
    // the screen's edge that cuts its left side to 0.
    child->GetVisibleRect(r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 10);
}

TEST_F(WindowTest, AWindowIsShownOnlyInsideAShownModalWindow)
{
    TWindow loose;
    EXPECT_FALSE(loose.IsShown()) << "outside every modal window";
    auto* panel = Add(m_screen, new TWindow);
    auto* child = Add(panel, new TWindow);
    EXPECT_TRUE(child->IsShown());
    panel->SetVisible(false);
    EXPECT_FALSE(child->IsShown());
    panel->SetVisible(true);
    // The screen is the modal window of this chain, and hiding it counts just like hiding a window
    // in between.
    m_screen->SetVisible(false);
    EXPECT_FALSE(child->IsShown());
}

TEST_F(WindowTest, OpaqueWindowsCoveringTheWholeModalWindowMarkItCovered)
{
    TModalWindow* modal = PushModal("dialog", TRect(100, 100, 300, 200));
    ASSERT_EQ(modal->GetFlags() & TWindow::kFlagOpaque, 0u);
    auto* small = Add(modal, new TWindow);
    small->SetSize(50, 50);
    small->SetFlags(small->GetFlags() | TWindow::kFlagOpaque);
    EXPECT_EQ(modal->GetFlags() & TWindow::kFlagOpaque, 0u) << "covers only part of it";
    auto* cover = Add(modal, new TWindow);
    cover->SetFlags(cover->GetFlags() | TWindow::kFlagOpaque);
    // The window is already opaque when it gets the dialog's size of 200 by 100, so a change of
    // size alone must update the modal window's mark.
    cover->SetSize(200, 100);
    EXPECT_NE(modal->GetFlags() & TWindow::kFlagOpaque, 0u);
    cover->SetVisible(false);
    cover->SetFlags(cover->GetFlags() & ~TWindow::kFlagOpaque);
    EXPECT_EQ(modal->GetFlags() & TWindow::kFlagOpaque, 0u);
    cover->SetFlags(cover->GetFlags() | TWindow::kFlagOpaque);
    ASSERT_NE(modal->GetFlags() & TWindow::kFlagOpaque, 0u);
    // A removed child belongs to the caller again, which is why the test deletes it.
    modal->RemoveChild(cover);
    EXPECT_EQ(modal->GetFlags() & TWindow::kFlagOpaque, 0u) << "taken out of the layer";
    delete cover;

    // A covering window whose subtree is taken out and destroyed does not keep the layer covered.
    auto* holder = Add(modal, new TWindow);
    holder->SetSize(200, 100); // a container clips what it holds
    auto* inner = Add(holder, new TWindow);
    inner->SetFlags(inner->GetFlags() | TWindow::kFlagOpaque);
    inner->SetSize(200, 100);
    ASSERT_NE(modal->GetFlags() & TWindow::kFlagOpaque, 0u);
    // Only the holder is removed, yet the opaque window is inside it, so the mark has to be worked
    // out from the whole subtree that leaves.
    modal->RemoveChild(holder);
    delete holder;
    EXPECT_EQ(modal->GetFlags() & TWindow::kFlagOpaque, 0u);
}

TEST_F(WindowTest, HidingAWindowTellsItsTrackedDescendantsThatThePointerLeft)
{
    auto* panel = Add(m_screen, new TProbeWindow("panel", TRect(0, 0, 100, 100)));
    auto* tracked = Add(panel, new TProbeWindow("tracked", TRect(0, 0, 10, 10)));
    auto* deep = Add(Add(panel, new TProbeWindow("holder")), new TProbeWindow("deep"));
    Add(panel, new TProbeWindow("untracked"));
    tracked->SetMouseTracking(true);
    deep->SetMouseTracking(true);
    panel->SetMouseTracking(true);

    panel->SetVisible(false);
    // Descendants are told before the window itself, front children first: the holder was added
    // after "tracked", so its child "deep" comes first. The holder and "untracked" have no
    // tracking and get no call.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"deep:leave", "tracked:leave", "panel:leave"}));
    Seen().clear();
    panel->SetVisible(false);
    EXPECT_TRUE(Seen().empty()) << "only when the window stops being shown";

    panel->SetVisible(true);
    panel->RemoveChild(tracked);
    EXPECT_FALSE(m_screen->IsTracked(tracked)) << "taking a window out stops its tracking";
    EXPECT_TRUE(Seen().empty()) << "without a leave call";
    delete tracked;
}

TEST_F(WindowTest, ARefusedChildIsDestroyedAtTheDeferredStep)
{
    bool destroyed = false;
    auto* child = new TProbeWindow("refusing", TRect(), &destroyed);
    child->acceptsReset = false;
    // A refused child is taken over all the same: the caller must not delete it, and it lives on
    // without a parent until the manager's deferred step.
    EXPECT_FALSE(m_screen->AddChild(child, true));
    EXPECT_TRUE(m_screen->GetChildren().empty());
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_FALSE(destroyed);
    m_manager->DestroyPending();
    EXPECT_TRUE(destroyed);
}

TEST_F(WindowTest, DeleteChildrenDestroysEveryChildSafely)
{
    bool destroyed[3] = {};
    auto* panel = Add(m_screen, new TWindow);
    for (bool& flag : destroyed)
        Add(panel, new TProbeWindow("child", TRect(), &flag));
    panel->DeleteChildren();
    // The list is emptied at once, but the objects live until the manager's pending step, so code
    // still running inside a child does not lose its window.
    EXPECT_TRUE(panel->GetChildren().empty());
    EXPECT_FALSE(destroyed[0] || destroyed[1] || destroyed[2]) << "not while events may run inside them";
    m_manager->DestroyPending();
    EXPECT_TRUE(destroyed[0] && destroyed[1] && destroyed[2]);
}

TEST_F(WindowTest, ClearFlagsMasksChildrenAndOptionallyDescendants)
{
    for (bool recursive : {false, true})
    {
        TWindow root;
        auto* child = new TWindow;
        auto* grandchild = new TWindow;
        child->AddChild(grandchild, false);
        root.AddChild(child, false);
        TWindowClearFlags hide(~TWindow::kFlagVisible, recursive);
        // The mask is what stays, so only the visible bit goes. The starting window keeps its
        // flags, its child loses the bit in both rounds, and the grandchild only in the recursive
        // one.
        root.ApplySpider(&hide, false);
        EXPECT_EQ(root.GetFlags() & TWindow::kFlagVisible, TWindow::kFlagVisible);
        EXPECT_EQ(child->GetFlags() & TWindow::kFlagVisible, 0u);
        EXPECT_EQ((grandchild->GetFlags() & TWindow::kFlagVisible) == 0, recursive);
    }
}

TEST_F(WindowTest, TypeTagsAreCreateFunctionsOrTagFunctions)
{
    TWindow window;
    TModalWindow modal;
    TScreen screen;
    // IsKindOf also accepts the tags of base classes, so a screen matches the screen, modal and
    // plain window tags, but a modal window does not match the screen's.
    EXPECT_TRUE(window.IsKindOf(TWindow::GetCreateFn()));
    EXPECT_FALSE(window.IsKindOf(TModalWindow::GetCreateFn()));
    EXPECT_TRUE(modal.IsKindOf(TWindow::GetCreateFn()));
    EXPECT_TRUE(modal.IsA(TModalWindow::GetCreateFn()));
    EXPECT_FALSE(modal.IsKindOf(TScreen::GetCreateFn()));
    EXPECT_TRUE(screen.IsKindOf(TScreen::GetCreateFn()));
    EXPECT_TRUE(screen.IsKindOf(TModalWindow::GetCreateFn()));
    EXPECT_TRUE(screen.IsKindOf(TWindow::GetCreateFn()));
    EXPECT_EQ(screen.GetName(), str("_screen_"));
    EXPECT_EQ(screen.GetFlags() & 0x1005u, 0x1005u);

    // CreateFnOf takes the address of a class's tag getter and gives its create function where it
    // has one. A modal window has none, so a caller must be ready for null.
    EXPECT_EQ(TWindow::CreateFnOf(&TWindow::GetCreateFn), &TWindow::Create);
    EXPECT_EQ(TWindow::CreateFnOf(&TModalWindow::GetCreateFn), nullptr) << "no create function";
    std::unique_ptr<TWindow> made(TWindow::CreateFnOf(&TWindow::GetCreateFn)());
    EXPECT_STREQ(made->GetClassName(), "TWindow");
}

// A window whose Update counts its runs and keeps its task going.
class TCountingWindow : public TWindow
{
public:
    bool Update() override
    {
        ++runs;
        return keepRunning;
    }
    int runs = 0;
    bool keepRunning = true;
};

TEST_F(WindowTest, AnimationTasksRunOnTheirModalWindowsClock)
{
    TModalWindow* modal = PushModal("dialog");
    auto* window = Add(modal, new TCountingWindow);
    TWindowAnim* task = window->GetAnimTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(window->GetAnimTask(), task) << "made once";
    EXPECT_EQ(task->GetLateness(), TAnimTask::kNotScheduled) << "not scheduled until asked";
    window->RunAnimTask(0, TAnimTask::kScheduleEveryUpdate);
    m_manager->Update();
    EXPECT_EQ(window->runs, 1);

    // Another modal window above pauses the layer's clock, and with it the task.
    TModalWindow* above = PushModal("above");
    // The clock runs in real time until the push pauses it: read it after the push and see it stand.
    const int32_t paused = modal->GetClock()->GetTime();
    // The wait gives a clock that was still running time to move on, so that equal readings mean
    // it stands.
    std::this_thread::sleep_for(std::chrono::milliseconds(kPausedClockWaitMs));
    EXPECT_EQ(modal->GetClock()->GetTime(), paused);
    // Running the layer's tasks by hand shows that a period of 0 is due even when no time has
    // passed. The count of 2 also shows that pushing the other window ran nothing.
    modal->RunTasks(TTask::kUpdatePhase);
    EXPECT_EQ(window->runs, 2) << "a period of 0 runs at every update";
    m_manager->DoPopModal(above->GetName());

    // A task whose window answers false ends, and the window forgets it.
    window->keepRunning = false;
    m_manager->Update();
    EXPECT_EQ(window->runs, 3);
    m_manager->Update();
    EXPECT_EQ(window->runs, 3);

    // A window that goes first leaves a task that ends at its next run.
    TWindowAnim* second = window->GetAnimTask();
    // The first task ended when Update answered false, so the window makes a fresh one here, and
    // it has to be scheduled anew.
    ASSERT_NE(second, nullptr);
    second->Schedule(0, TAnimTask::kScheduleEveryUpdate);
    modal->RemoveChild(window);
    delete window;
    // The task outlives its window and must drop its pointer; the next update then lets it end
    // without touching the deleted window.
    EXPECT_EQ(second->GetWindow(), nullptr);
    m_manager->Update();

    TWindow loose;
    EXPECT_EQ(loose.GetAnimTask(), nullptr) << "outside every modal window";
}

} // namespace
} // namespace TWindowTestFile
} // namespace KW50
