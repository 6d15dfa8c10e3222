/*
 * Follows input events and messages through trees of windows and checks who sees them, in which
 * order, and who ends the journey. Probe windows write what they receive into a shared record,
 * Seen(), which the tests clear between steps. Messages that no window handles are looked up in
 * the screen script's Lua queue, and a counting message shows when each one is deleted. The last
 * test covers walks over children that are removed on the way.
 */
#include "engine/ui/TWindowScript.h"
#include "engine/ui/TWindowSpider.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <lua.hpp>

namespace KW50
{
namespace WindowEventsTestFile
{
namespace
{

using WindowEventsTest = WindowSystemTest;

// A window that takes the keyboard focus when pressed.
class TFocusablePanel : public TProbeWindow
{
public:
    using TProbeWindow::TProbeWindow;
    void MakeFocusable() { AddFixedFlags(kFlagFocusable); }
};

// A message that counts its deletions.
// What the screen script holds in its message queue: type:name of each queued message, newest last.
std::string ScriptMessageQueue(TWindowManager* manager)
{
    TWindowScript* script = manager->GetScript();
    // The markers in angle brackets cannot equal an expected queue, so a missing script or a Lua
    // error shows up in the comparison.
    if (!script)
        return "<no script>";
    lua_State* state = script->GetLuaState();
    const int top = lua_gettop(state);
    if (script->DoLuaString("local names = {} for _, m in ipairs(gMessageQueue) do names[#names + 1] = "
                            "m.type .. ':' .. m.name end "
                            "return table.concat(names, ',')",
                            -1, 1) != 0)
        return "<error>";
    // Copied before the stack is reset, because Lua's pointer is only good while the string is
    // still on the stack.
    std::string names = lua_tostring(state, -1);
    lua_settop(state, top);
    return names;
}

// Empties the screen script's message queue and lets Lua delete the messages it held.
void DropScriptMessages(TWindowManager* manager)
{
    // Emptying the table only drops the references. The forced collection makes the deletions
    // happen now, so that a counter can be checked straight afterwards.
    if (TWindowScript* script = manager->GetScript())
        script->DoLuaString("gMessageQueue = {} collectgarbage()");
}

// Adds one to the caller's counter when it is destroyed. The counter must outlive the message,
// including any time the message spends in the script's queue.
class TCountedMessage : public TMessage
{
public:
    TCountedMessage(const char* name, int* deleted) : TMessage(kGeneric, name), m_deleted(deleted) {}
    ~TCountedMessage() override { ++*m_deleted; }

private:
    int* m_deleted;
};

TEST_F(WindowEventsTest, APressThatMovesTheFocusIsConsumed)
{
    auto* outer = Add(m_screen, new TProbeWindow("outer", TRect(0, 0, 300, 300)));
    auto* panel = Add(outer, new TFocusablePanel("panel", TRect(10, 10, 200, 200)));
    panel->MakeFocusable();
    auto* button = Add(panel, new TProbeWindow("button", TRect(10, 10, 50, 50)));

    // The press is in the button's coordinates. The button cannot take the focus, so it goes to
    // the nearest ancestor that can, and that change alone makes the answer true.
    EXPECT_TRUE(button->HandleEvent(Event(kEventLeftDown, 5, 5), false));
    EXPECT_EQ(m_manager->GetFocus(), panel);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"button:down 5,5", "panel:focus"}))
        << "the button's own handler ran first; the panel's parent never saw the press";

    // With the focus in place the unhandled press travels on.
    Seen().clear();
    EXPECT_FALSE(button->HandleEvent(Event(kEventLeftDown, 5, 5), false));
    // Each step up adds the child's offset: 5 + 10 = 15 in the panel, then 15 + 10 = 25 in the
    // outer window.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"button:down 5,5", "panel:down 15,15", "outer:down 25,25"}));

    // noFocus (the watchers' pass) leaves the focus alone.
    m_manager->SetFocus(nullptr);
    button->HandleEvent(Event(kEventLeftDown, 5, 5), true);
    EXPECT_EQ(m_manager->GetFocus(), nullptr);
}

TEST_F(WindowEventsTest, AHiddenFocusableAncestorIsPassedOver)
{
    auto* outer = Add(m_screen, new TFocusablePanel("outer", TRect(0, 0, 300, 300)));
    outer->MakeFocusable();
    auto* inner = Add(outer, new TFocusablePanel("inner", TRect(0, 0, 100, 100)));
    inner->MakeFocusable();
    auto* leaf = Add(inner, new TProbeWindow("leaf", TRect(0, 0, 10, 10)));
    // Without its shown flag the inner window is no candidate for the focus, although it is the
    // nearer one.
    inner->SetFlags(inner->GetFlags() & ~TWindow::kFlagShown);
    EXPECT_TRUE(leaf->HandleEvent(Event(kEventLeftDown), false));
    EXPECT_EQ(m_manager->GetFocus(), outer);
}

TEST_F(WindowEventsTest, AnUnhandledPressGoesToTheSiblingBeneathBeforeTheParent)
{
    // Children added later lie in front. Front and below overlap, while apart shares no point with
    // either.
    auto* parent = Add(m_screen, new TProbeWindow("parent", TRect(100, 100, 400, 400)));
    auto* below = Add(parent, new TProbeWindow("below", TRect(0, 0, 200, 200)));
    Add(below, new TProbeWindow("deepest", TRect(20, 20, 100, 100)));
    auto* apart = Add(parent, new TProbeWindow("apart", TRect(250, 250, 290, 290)));
    auto* front = Add(parent, new TProbeWindow("front", TRect(10, 10, 150, 150)));

    // The point (50, 50) of the parent lies in front, in below and in below's child.
    EXPECT_FALSE(front->HandleEvent(Event(kEventLeftUp, 40, 40), false));
    // Front starts at (10, 10), so its (40, 40) is (50, 50) in the parent and in below, and (30,
    // 30) in deepest, which starts at (20, 20). A child is asked before the window that holds it.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"front:up 40,40", "deepest:up 30,30", "below:up 50,50",
                                                "parent:up 50,50"}));

    // The window that answers true ends the journey.
    Seen().clear();
    below->handlesUp = true;
    EXPECT_TRUE(front->HandleEvent(Event(kEventLeftUp, 40, 40), false));
    EXPECT_EQ(Seen().back(), "below:up 50,50");

    // Nothing beneath at the point: straight to the parent.
    Seen().clear();
    // Apart starts at (250, 250), so (1, 1) becomes (251, 251) in the parent, beyond below's edge
    // at 200.
    EXPECT_FALSE(apart->HandleEvent(Event(kEventMouseMove, 1, 1), false));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"apart:move 1,1", "parent:move 251,251"}));
}

TEST_F(WindowEventsTest, EventsNeverLeaveAModalWindow)
{
    TModalWindow* modal = PushModal("dialog", TRect(10, 10, 110, 110));
    auto* child = Add(modal, new TProbeWindow("child", TRect(0, 0, 50, 50)));
    // Covers the same screen point and would answer true, so the false answer and the short record
    // both show that it was not asked.
    auto* beneath = Add(m_screen, new TProbeWindow("beneath", TRect(0, 0, 640, 480)));
    beneath->handlesUp = true;
    EXPECT_FALSE(child->HandleEvent(Event(kEventLeftUp, 5, 5), false));
    EXPECT_EQ(Seen(), std::vector<std::string>{"child:up 5,5"});
}

TEST_F(WindowEventsTest, TheCharacterOfAConsumedKeyIsSwallowedOnce)
{
    auto* edit = Add(m_screen, new TProbeWindow("edit"));
    TWindow::SetSwallowNextChar(true);
    // Answered as handled although the window never sees the 'x'; this also clears the flag, so
    // the 'y' gets through.
    EXPECT_TRUE(edit->HandleEvent(Event(kEventChar, 0, 0, 'x'), false));
    EXPECT_FALSE(TWindow::IsSwallowingNextChar());
    EXPECT_FALSE(edit->HandleEvent(Event(kEventChar, 0, 0, 'y'), false));
    EXPECT_EQ(Seen(), std::vector<std::string>{"edit:char y"});
}

TEST_F(WindowEventsTest, KeyEventsCarryTheLowByteAsASignedKeyCode)
{
    auto* window = Add(m_screen, new TProbeWindow("window"));
    // The low byte of 0x180 is 0x80, which is 128 unsigned and -128 as a signed byte; 'a' stays
    // 97.
    window->HandleEvent(Event(kEventKeyDown, 0, 0, 0x180), false);
    window->HandleEvent(Event(kEventKeyDown, 0, 0, 'a'), false);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"window:key -128", "window:key 97"}));
}

TEST_F(WindowEventsTest, AMessageClimbsToTheModalWindowThenToItsFocusChildThenToTheScript)
{
    TModalWindow* modal = PushModal("dialog");
    auto* panel = Add(modal, new TProbeWindow("panel"));
    auto* leaf = Add(panel, new TProbeWindow("leaf"));
    auto* focusChild = Add(modal, new TProbeWindow("focus"));
    modal->SetFocusChild(focusChild);
    ASSERT_EQ(m_manager->GetFocus(), focusChild);
    // Drops whatever setting the focus child recorded, so only the message's path is compared.
    Seen().clear();

    int deleted = 0;
    // The sender gives the message away: from here on either the windows' code or the script's
    // queue decides when it is deleted.
    leaf->SendMessageUp(new TCountedMessage("m1", &deleted));
    EXPECT_EQ(Seen(), (std::vector<std::string>{"leaf:message m1", "panel:message m1", "focus:message m1"}));
    EXPECT_EQ(ScriptMessageQueue(m_manager), "0:m1") << "nobody handled it, the script got it";
    // The queued message still points at this test's counter, so it has to be deleted while the
    // counter exists.
    DropScriptMessages(m_manager);
    EXPECT_EQ(deleted, 1);

    Seen().clear();
    focusChild->handlesMessages = true;
    leaf->SendMessageUp(new TCountedMessage("m2", &deleted));
    EXPECT_EQ(Seen().back(), "focus:message m2");
    // A message that a window handles is deleted at once and leaves the script's queue empty.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(ScriptMessageQueue(m_manager), "");

    Seen().clear();
    panel->handlesMessages = true;
    leaf->SendMessageUp(new TCountedMessage("m3", &deleted));
    // Handled on the way up, it reaches neither the modal window nor its focus child.
    EXPECT_EQ(Seen(), (std::vector<std::string>{"leaf:message m3", "panel:message m3"}));
    EXPECT_EQ(deleted, 3);

    // A tree without a modal window deletes what nobody handled.
    TWindow root;
    auto* loose = new TProbeWindow("loose");
    root.AddChild(loose, false);
    loose->SendMessageUp(new TCountedMessage("m4", &deleted));
    EXPECT_EQ(deleted, 4);
}

TEST_F(WindowEventsTest, ReverseSpiderWalksMayTakeTheVisitedChildOut)
{
    // A walk that removes each child it visits still reaches them all, in either direction.
    class Remover : public TWindowSpider
    {
    public:
        explicit Remover(TWindow* parent) : m_parent(parent) {}
        bool Visit(TWindow* child) override
        {
            // The name is read first, because the child is gone two lines later.
            order += child->GetName().CStr();
            // The child leaves the parent's list before it is deleted, so the list never holds a
            // dead window. The walk must not go back to the child after this call.
            m_parent->RemoveChild(child);
            delete child;
            return true;
        }
        std::string order;

    private:
        TWindow* m_parent;
    };
    for (bool reverse : {false, true})
    {
        TWindow parent;
        // A new child goes to the front of the list, so adding c, b, a makes the forward walk read
        // "abc".
        for (const char* name : {"c", "b", "a"})
        {
            auto* child = new TWindow;
            child->SetName(name);
            parent.AddChild(child, false);
        }
        Remover remover(&parent);
        parent.ApplySpider(&remover, reverse);
        EXPECT_EQ(remover.order, reverse ? "cba" : "abc");
        EXPECT_TRUE(parent.GetChildren().empty());
    }
}

} // namespace
} // namespace WindowEventsTestFile
} // namespace KW50
