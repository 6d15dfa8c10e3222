/*
 * Drives the window manager with posted messages and dispatched events and compares the strings
 * that probe windows and listeners append to one shared log. Posted messages wait in a queue until
 * they are processed; an ordinary one without a target goes to the listeners, then to the focus
 * window or the top modal layer, and on to parents until one handles it. A mouse press is offered
 * to watchers first, then to the manager's own tracked windows, then to the top layer. Closed
 * windows are deleted later, at the next dispatch, the end of Update or DestroyPending.
 */
#include "engine/foundation/TClock.h"
#include "engine/render/TDrawSpec.h"
#include "engine/render/TSprite.h"
#include "engine/ui/LuaMessage.h"
#include "engine/ui/TLuaMessageWrapper.h"
#include "engine/ui/TWindowScript.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <lua.hpp>

namespace KW50
{
namespace TWindowManagerTestFile
{
namespace
{

using WindowManagerTest = WindowSystemTest;

// A modal window that records its messages and drawing and reports its destruction.
class TProbeModal : public TModalWindow
{
public:
    explicit TProbeModal(const char* name, bool* destroyed = nullptr) : m_destroyed(destroyed)
    {
        SetName(name);
    }
    ~TProbeModal() override
    {
        if (m_destroyed)
            *m_destroyed = true;
    }
    bool OnMessage(TMessage* message) override
    {
        Seen().push_back(std::string(GetName().CStr()) + ":message " + message->GetName().CStr());
        return true;
    }
    // The base drawing is left out, so the log names the layers drawn and not their children.
    void Draw() override { Seen().push_back(std::string(GetName().CStr()) + ":draw"); }

private:
    bool* m_destroyed;
};

// Posts "c" while it handles "a".
class TPostingListener : public TMessageListener
{
public:
    bool OnMessage(TMessage* message) override
    {
        Seen().push_back(std::string("listener:") + message->GetName().CStr());
        // The test for "a" keeps this finite: a listener that posted on each message would answer
        // "c" with another "c".
        if (message->GetName() == str("a"))
            GetWindowManager()->PostMessage(new TMessage(TMessage::kGeneric, "c"));
        return true;
    }
};

// Pops its own modal window when pressed.
class TClosingWindow : public TProbeWindow
{
public:
    using TProbeWindow::TProbeWindow;
    bool OnMouseDown(const TPoint& p) override
    {
        TProbeWindow::OnMouseDown(p);
        // The layer goes while this method of its child is still running, so the window must not
        // be deleted before the call returns. The false leaves the event unhandled.
        GetWindowManager()->PopModal();
        return false;
    }
};

// "c" is posted while "a" is delivered, so it queues behind "b" and still goes out in the same
// ProcessMessages call.
TEST_F(WindowManagerTest, MessagesAreDeliveredInPostingOrderWithPostsMadeDuringDelivery)
{
    m_manager->AddMessageListener(new TPostingListener);
    m_manager->PostMessage(new TMessage(TMessage::kGeneric, "a"));
    m_manager->PostMessage(new TMessage(TMessage::kGeneric, "b"));
    EXPECT_TRUE(Seen().empty()) << "posting never delivers";
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"listener:a", "listener:b", "listener:c"}));
}

TEST_F(WindowManagerTest, OnlyMessagesWithoutTargetReachTheListeners)
{
    auto* modal = new TProbeModal("modal");
    m_manager->PushModal(modal);
    auto* window = Add(modal, new TProbeWindow("window"));
    m_manager->AddMessageListener(new TRecordingListener);

    // The window does not handle it, so the message climbs to its parent, the modal, which does.
    // The listener logs nothing.
    m_manager->PostMessage(new TMessage(TMessage::kGeneric, "targeted", window));
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"window:message targeted", "modal:message targeted"}));

    // Without a target: the listeners, then the focus window, or without one the top modal window.
    m_manager->SetFocus(window);
    Seen().clear();
    m_manager->PostMessage(new TMessage(TMessage::kGeneric, "free"));
    // The first message was posted with a focus, the second without. Both skip the window, because
    // there is no focus left when they are delivered.
    m_manager->SetFocus(nullptr);
    m_manager->PostMessage(new TMessage(TMessage::kGeneric, "free"));
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"listener:free", "modal:message free", "listener:free",
                                                "modal:message free"}))
        << "the focus is read at delivery";

    m_manager->SetFocus(window);
    Seen().clear();
    m_manager->PostMessage(new TMessage(TMessage::kGeneric, "free"));
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(),
              (std::vector<std::string>{"listener:free", "window:message free", "modal:message free"}));

    // A handling listener ends the delivery.
    Seen().clear();
    // The earlier listener returns false and lets the message pass; this one is told to handle it,
    // so both log it and no window does.
    m_manager->AddMessageListener(new TRecordingListener(true));
    m_manager->PostMessage(new TMessage(TMessage::kGeneric, "free"));
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"listener:free", "listener:free"}));

    TRecordingListener stranger;
    EXPECT_FALSE(m_manager->RemoveMessageListener(&stranger));
}

TEST_F(WindowManagerTest, AMessagePostedFromLuaIsOfferedAsTheMessageItHolds)
{
    // Remembers which message objects it was offered.
    class TPointerListener : public TMessageListener
    {
    public:
        bool OnMessage(TMessage* message) override
        {
            offered.push_back(message);
            return false;
        }
        std::vector<TMessage*> offered;
    };
    class TPointerWindow : public TWindow
    {
    public:
        bool OnMessage(TMessage* message) override
        {
            offered.push_back(message);
            return false;
        }
        std::vector<TMessage*> offered;
    };
    lua_State* L = m_manager->GetScript()->GetLuaState();
    RegisterLuaMessageMetatable(L);
    auto* held = new TMessage(TMessage::kGeneric, "from lua");
    PushLuaMessage(L, held);
    // The wrapper is made from the value on top of the stack, so the pop has to come after it. The
    // pop does not cost the wrapper its message, which is still there at delivery.
    auto* wrapper = new TLuaMessageWrapper(L, -1);
    lua_pop(L, 1);
    auto* listener = new TPointerListener;
    m_manager->AddMessageListener(listener);
    TModalWindow* modal = PushModal("dialog");
    auto* focus = Add(modal, new TPointerWindow);
    modal->SetFocusChild(focus);

    m_manager->PostMessage(wrapper);
    m_manager->ProcessMessages();
    EXPECT_EQ(listener->offered, std::vector<TMessage*>{held});
    EXPECT_EQ(focus->offered, (std::vector<TMessage*>{wrapper, held}))
        << "the window chain sees the wrapper, the layer's focus child the message it holds";
}

// The log stays empty although a listener is registered too, so the quit message is kept from
// listeners as well as from windows.
TEST_F(WindowManagerTest, TheQuitMessageReachesNoWindow)
{
    m_manager->AddMessageListener(new TRecordingListener);
    m_manager->PushModal(new TProbeModal("modal"));
    m_manager->PostMessage(new TMessage(TMessage::kQuitNow, "quit"));
    m_manager->ProcessMessages();
    EXPECT_TRUE(Seen().empty());
}

TEST_F(WindowManagerTest, AMessageWhoseTargetIsDestroyedWhileQueuedLosesItsTarget)
{
    // The target is the inner window but its parent is destroyed, so clearing targets has to reach
    // children too. Without a target the message goes to the listener; a pointer left in the queue
    // would name a deleted window.
    m_manager->AddMessageListener(new TRecordingListener(true));
    auto* panel = Add(m_screen, new TProbeWindow("panel"));
    auto* inner = Add(panel, new TProbeWindow("inner"));
    m_manager->PostMessage(new TMessage(TMessage::kGeneric, "orphan", inner));
    m_screen->RemoveChild(panel);
    m_manager->SafeDestroyWindow(panel);
    m_manager->DestroyPending();
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), std::vector<std::string>{"listener:orphan"});
}

TEST_F(WindowManagerTest, UnusedKeysAndReleasesArePostedForTheScreenScript)
{
    auto* window = Add(m_screen, new TProbeWindow("window", TRect(0, 0, 100, 100)));
    // An unhandled key press is posted as "raw:" with its character or "key:" with its name, an
    // unhandled button release as "mouse:up". A handled event, a key without a focus window, a key
    // release and a button press post nothing.
    const struct
    {
        const char* what;
        int32_t type;
        int32_t param;
        bool focus;
        bool handled;
        const char* posted; // null: nothing
    } cases[] = {
        {"key a", kEventKeyDown, 'a', true, false, "raw:a"},
        {"key up", kEventKeyDown, 0x80, true, false, "key:Up"},
        {"key F12", kEventKeyDown, 0xa7, true, false, "key:F12"},
        {"key delete", kEventKeyDown, 0xff, true, false, "key:Delete"},
        {"handled key", kEventKeyDown, 'a', true, true, nullptr},
        {"no focus", kEventKeyDown, 'a', false, false, nullptr},
        {"key release", kEventKeyUp, 'a', true, false, nullptr},
        {"button up", kEventLeftUp, 0, true, false, "mouse:up"},
        {"handled button up", kEventLeftUp, 0, true, true, nullptr},
        {"button down", kEventLeftDown, 0, true, false, nullptr},
    };
    m_manager->AddMessageListener(new TRecordingListener(true));
    for (const auto& c : cases)
    {
        window->handlesKeys = c.handled;
        window->handlesUp = c.handled;
        m_manager->SetFocus(c.focus ? window : nullptr);
        Seen().clear();
        // There is no ProcessMessages call here: what the event posts has reached the listener
        // when Dispatch returns.
        Dispatch(c.type, 10, 10, c.param);
        std::vector<std::string> posted;
        for (const std::string& s : Seen())
        {
            // rfind with position 0 tests for a prefix. The prefix has 9 characters, so
            // "listener:raw:a" becomes "raw:a"; the window's own entries are dropped.
            if (s.rfind("listener:", 0) == 0)
                posted.push_back(s.substr(9));
        }
        EXPECT_EQ(posted, c.posted ? std::vector<std::string>{c.posted} : std::vector<std::string>{})
            << c.what;
    }
}

TEST_F(WindowManagerTest, DoPopModalPopsTheNamedLayerAndThoseAboveIt)
{
    TModalWindow* a = PushModal("a");
    TModalWindow* b = PushModal("b");
    PushModal("c");
    EXPECT_EQ(b->GetParent(), a) << "each layer is a child of the one below";
    EXPECT_TRUE(a->GetClock()->Pause()) << "paused while a layer lies above it";

    m_manager->DoPopModal("x");
    EXPECT_EQ(m_manager->GetTopModal()->GetName(), str("c"));
    // Popping "b" takes "c" with it and leaves "a" on top, which gets the focus and a running
    // clock back. The unknown name before it popped nothing.
    m_manager->DoPopModal("b");
    EXPECT_EQ(m_manager->GetTopModal(), a);
    EXPECT_FALSE(a->GetClock()->Pause()) << "the new top layer's clock runs again";
    EXPECT_EQ(m_manager->GetFocus(), a);

    TModalWindow* d = PushModal("d");
    PushModal("e");
    m_manager->DoPopModal(d->GetSerialText());
    EXPECT_EQ(m_manager->GetTopModal(), a) << "by serial text";
}

TEST_F(WindowManagerTest, WindowsDieOnlyAtTheDeferredStep)
{
    bool modalGone = false;
    bool windowGone = false;
    auto* modal = new TProbeModal("closing", &modalGone);
    m_manager->PushModal(modal);
    Add(modal, new TClosingWindow("closer", TRect(0, 0, 100, 100), &windowGone));

    // The press reaches the closing window, whose handler pops the layer. The layer is off the
    // stack at once, but both objects live until the next dispatch, because the handler is still
    // running on one of them.
    Dispatch(kEventLeftDown, 10, 10);
    EXPECT_EQ(m_manager->GetTopModal(), m_screen);
    EXPECT_FALSE(modalGone || windowGone) << "the handler's own window lives on";
    Dispatch(kEventMouseMove, 10, 10);
    EXPECT_TRUE(modalGone && windowGone) << "the next dispatch deletes it";

    modalGone = windowGone = false;
    modal = new TProbeModal("closing", &modalGone);
    m_manager->PushModal(modal);
    m_manager->PopModal();
    m_manager->Update();
    EXPECT_TRUE(modalGone) << "so does the end of the update";

    // A second request is refused with a warning.
    auto* window = Add(m_screen, new TProbeWindow("twice"));
    m_screen->RemoveChild(window);
    // The first call queues the window, which is already out of its parent. The second must not
    // queue it again, or it would be deleted twice.
    m_manager->SafeDestroyWindow(window);
    m_manager->SafeDestroyWindow(window);
    EXPECT_EQ(CountInLog("Warning:: Calling SafeDestroyWindow twice on the same window["), 1);
    m_manager->DestroyPending();
}

TEST_F(WindowManagerTest, TheTrackingPassEndsWhenTheTopLayerChanges)
{
    TModalWindow* modal = PushModal("dialog", TRect(0, 0, 300, 300));
    auto* closer = Add(modal, new TClosingWindow("closer", TRect(0, 0, 100, 100)));
    auto* other = Add(modal, new TProbeWindow("other", TRect(200, 200, 250, 250)));
    closer->SetMouseTracking(true);
    other->SetMouseTracking(true);
    // The press is offered to closer first, whose handler pops the layer and returns false. That
    // would normally let other hear it as a tracked window, but the pass stops once its layer is
    // no longer on top.
    Dispatch(kEventLeftDown, 10, 10);
    EXPECT_EQ(Seen(), std::vector<std::string>{"closer:down 10,10"}) << "other never heard of it";
}

TEST_F(WindowManagerTest, TrackedWindowsHearWhenThePointerLeavesThem)
{
    auto* leaving = Add(m_screen, new TProbeWindow("leaving", TRect(0, 0, 50, 50)));
    auto* staying = Add(m_screen, new TProbeWindow("staying", TRect(200, 200, 250, 250)));
    leaving->untrackOnLeave = true;
    staying->handlesMove = true;
    leaving->SetMouseTracking(true);
    staying->SetMouseTracking(true);

    // A window that stays tracked after the leave still hears the events outside it.
    Dispatch(kEventMouseMove, 10, 10);
    // Events reach a window in its own coordinates: staying begins at 200,200, so 10,10 becomes
    // -190,-190. The pointer is outside it, so it hears a leave first, but it remains tracked and
    // gets the move as well.
    EXPECT_EQ(Seen(),
              (std::vector<std::string>{"leaving:move 10,10", "staying:leave", "staying:move -190,-190"}));

    Seen().clear();
    // The pointer does not move, the window does: 10,10 now lies outside it. It stops tracking on
    // the leave, so no move follows for it.
    leaving->SetPosition(100, 100);
    Dispatch(kEventMouseMove, 10, 10);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"leaving:leave", "staying:leave", "staying:move -190,-190"}));
    EXPECT_FALSE(m_screen->IsTracked(leaving));

    Seen().clear();
    Dispatch(kEventMouseLeave);
    EXPECT_EQ(Seen(), std::vector<std::string>{"staying:leave"});
}

TEST_F(WindowManagerTest, ATrackedWindowCoveredAtThePointerLeavesTheEventToTheWindowOverIt)
{
    // A field, a window over the whole layer that tracks the mouse and handles nothing, and two buttons
    // drawn over both.
    auto* field = Add(m_screen, new TProbeWindow("field", TRect(0, 0, 300, 300)));
    field->handlesDown = true;
    auto* layer = Add(m_screen, new TProbeWindow("layer", TRect(0, 0, 300, 300)));
    layer->SetMouseTracking(true);
    auto* button = Add(m_screen, new TProbeWindow("button", TRect(100, 250, 150, 280)));
    button->handlesDown = true;
    Add(m_screen, new TProbeWindow("label", TRect(200, 250, 250, 280)));

    // The point 110,260 is 10,10 within the button, which lies over the tracked layer and handles
    // the press, so the layer hears nothing.
    Dispatch(kEventLeftDown, 110, 260);
    EXPECT_EQ(Seen(), std::vector<std::string>{"button:down 10,10"});

    // What the window over it leaves passes on beneath it, through the tracked window to the field.
    Seen().clear();
    Dispatch(kEventLeftDown, 210, 260);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"label:down 10,10", "layer:down 210,260", "field:down 210,260"}));

    // Where nothing covers it, the tracked window hears first.
    Seen().clear();
    Dispatch(kEventLeftDown, 20, 30);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"layer:down 20,30", "field:down 20,30"}));
    EXPECT_TRUE(m_screen->IsTracked(layer));
}

TEST_F(WindowManagerTest, WatchersAndTopLevelWindowsHearBeforeTheTopLayer)
{
    class TWatcher : public TProbeWindow
    {
    public:
        using TProbeWindow::TProbeWindow;
        bool OnMouseDown(const TPoint& p) override
        {
            offered = GetWindowManager()->IsOfferingToWatchers();
            return TProbeWindow::OnMouseDown(p);
        }
        bool offered = false;
    };
    // The watcher's rectangle is far from the press at 10,10, yet it hears it, and with the point
    // unshifted: in its own coordinates that would be -290,-290.
    auto* watcher = Add(m_screen, new TWatcher("watcher", TRect(300, 300, 310, 310)));
    m_manager->AddEventWatcher(watcher);
    // This window is given no parent; the manager knows it through AddTrackedWindow. It handles
    // the press, so "under" at the same place hears nothing.
    auto* overlay = new TProbeWindow("overlay", TRect(0, 0, 100, 100));
    overlay->handlesDown = true;
    m_manager->AddTrackedWindow(overlay);
    auto* under = Add(m_screen, new TProbeWindow("under", TRect(0, 0, 100, 100)));

    Dispatch(kEventLeftDown, 10, 10);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"watcher:down 10,10", "overlay:down 10,10"}));
    EXPECT_TRUE(watcher->offered);
    EXPECT_FALSE(m_manager->IsOfferingToWatchers());
    EXPECT_EQ(m_manager->GetHotWindow(), overlay);

    Seen().clear();
    // Once hidden, the overlay is passed over although it is still registered, as the first
    // removal below shows by returning true.
    overlay->SetVisible(false);
    m_manager->RemoveEventWatcher(watcher);
    Dispatch(kEventLeftDown, 10, 10);
    EXPECT_EQ(Seen(), std::vector<std::string>{"under:down 10,10"});
    EXPECT_EQ(m_manager->GetHotWindow(), under);
    EXPECT_TRUE(m_manager->RemoveTrackedWindow(overlay));
    EXPECT_FALSE(m_manager->RemoveTrackedWindow(overlay));
    // Removing does not delete the window, so the test does.
    delete overlay;
}

TEST_F(WindowManagerTest, PushingALayerHandsItTheFocusAndTheParentsSize)
{
    auto* tracked = Add(m_screen, new TProbeWindow("tracked"));
    tracked->SetMouseTracking(true);
    TModalWindow* modal = PushModal("dialog");
    EXPECT_EQ(Seen(), std::vector<std::string>{"tracked:leave"});
    EXPECT_EQ(modal->GetParent(), m_screen);
    EXPECT_EQ(modal->GetWidth(), kWidth);
    EXPECT_EQ(modal->GetHeight(), kHeight);
    EXPECT_EQ(m_manager->GetFocus(), modal);
    EXPECT_EQ(m_manager->GetRootRect().right, kWidth);

    auto* child = Add(modal, new TProbeWindow("child"));
    modal->SetFocusChild(child);
    EXPECT_EQ(m_manager->GetFocus(), child);
    // The child holds the focus when it is taken out and deleted. Afterwards the manager and the
    // layer must both have dropped it, or they would point at freed memory.
    modal->RemoveChild(child);
    delete child;
    EXPECT_EQ(m_manager->GetFocus(), nullptr);
    EXPECT_EQ(modal->GetFocusChild(), nullptr);
}

TEST_F(WindowManagerTest, LayersUnderAnOpaqueFullScreenLayerAreNotDrawn)
{
    auto* low = new TProbeModal("low");
    m_manager->PushModal(low);
    auto* opaque = new TProbeModal("opaque");
    m_manager->PushModal(opaque);
    // The layer becomes opaque through this child, which has the opaque flag and covers the full
    // screen.
    auto* cover = Add(opaque, new TWindow);
    cover->SetFlags(cover->GetFlags() | TWindow::kFlagOpaque);
    cover->SetSize(kWidth, kHeight);
    ASSERT_NE(opaque->GetFlags() & TWindow::kFlagOpaque, 0u);
    auto* top = new TProbeModal("top");
    top->SetSize(100, 100);
    m_manager->PushModal(top);

    m_manager->Draw();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"opaque:draw", "top:draw"}));

    Seen().clear();
    // One column less than the full width is enough: the layers below may show through and are
    // drawn again.
    cover->SetSize(kWidth - 1, kHeight);
    m_manager->Draw();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"low:draw", "opaque:draw", "top:draw"}));

    Seen().clear();
    m_manager->GetScript()->DoLuaString("SetTopModalOnly(true)");
    m_manager->Draw();
    EXPECT_EQ(Seen(), std::vector<std::string>{"top:draw"});
}

TEST_F(WindowManagerTest, DestroyingTheWindowsHappensOnce)
{
    bool modalGone = false;
    m_manager->PushModal(new TProbeModal("dialog", &modalGone));
    auto* overlay = new TProbeWindow("overlay");
    m_manager->AddTrackedWindow(overlay);
    m_manager->AddMessageListener(new TRecordingListener);
    m_manager->DestroyWindows();
    EXPECT_TRUE(modalGone);
    EXPECT_EQ(m_manager->GetTopModal(), nullptr);
    EXPECT_EQ(m_manager->GetScreenWindow(), nullptr);
    m_manager->DestroyWindows();
    Dispatch(kEventLeftDown, 1, 1);
    EXPECT_TRUE(Seen().empty()) << "without a modal window events are dropped";
}

// A sprite that keeps the specs the screen draws it with.
class SpecRecordingSprite : public TSprite
{
public:
    // The vector is held by reference and has to outlive the sprite.
    explicit SpecRecordingSprite(std::vector<TDrawSpec>& drawn) : m_drawn(drawn) {}
    void Draw(const TDrawSpec& parentSpec, int32_t levels) override
    {
        m_drawn.push_back(parentSpec);
        m_levels = levels;
    }
    int32_t m_levels = 0;

private:
    std::vector<TDrawSpec>& m_drawn;
};

TEST_F(WindowManagerTest, TheScreenDrawsTheOverlaySpriteUntilAnEventReleasesIt)
{
    m_manager->PushModal(new TProbeModal("dialog"));
    std::vector<TDrawSpec> drawn;
    auto sprite = std::make_shared<SpecRecordingSprite>(drawn);
    m_manager->SetOverlaySprite(sprite);

    m_manager->Draw();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].alpha, 1.0f);
    EXPECT_EQ(drawn[0].flags, 8);
    EXPECT_EQ(sprite->m_levels, TSprite::kAllLevels);
    EXPECT_FALSE(TRenderer::GetInstance()->IsIn2d()) << "the screen leaves the 2D mode it entered";

    constexpr int32_t kReleaseOverlayEvent = 11;
    Dispatch(kReleaseOverlayEvent);
    EXPECT_EQ(m_manager->GetOverlaySprite(), nullptr);
    // Cleared so that an entry could come from the second draw alone. The sprite still lives
    // through the test's own pointer, so an empty list means it was not drawn.
    drawn.clear();
    m_manager->Draw();
    EXPECT_TRUE(drawn.empty());
}

} // namespace
} // namespace TWindowManagerTestFile
} // namespace KW50
