/*
 * Exercises a modal window layer: hot keys, default and cancel commands, close and link messages,
 * focus, tracked windows and the message that follows its destruction. The fixture pushes a layer
 * over the screen, gives it an edit window as focus child and installs the test button's functions
 * as the button kind. Probe windows, buttons and the listener append text to the list behind
 * Seen(), so comparing that list checks both who reacted and in which order. It is cleared before
 * the step under test, because setup can add entries too.
 */
#include "engine/ui/TWindowScript.h"
#include "tests/engine/ui/WindowTestFixture.h"

#include <lua.hpp>

namespace KW50
{
namespace TModalWindowTestFile
{
namespace
{

// What the screen script holds in its message queue: type:name of each queued message, newest last.
std::string ScriptMessageQueue(TWindowManager* manager)
{
    TWindowScript* script = manager->GetScript();
    if (!script)
        return "<no script>";
    lua_State* state = script->GetLuaState();
    // Remembered so that the chunk's result can be taken off again, which leaves the script's
    // stack as it was.
    const int top = lua_gettop(state);
    if (script->DoLuaString("local names = {} for _, m in ipairs(gMessageQueue) do names[#names + 1] = "
                            "m.type .. ':' .. m.name end "
                            "return table.concat(names, ',')",
                            -1, 1) != 0)
        return "<error>";
    // Copied before lua_settop, since Lua may free the string once it is off the stack.
    std::string names = lua_tostring(state, -1);
    lua_settop(state, top);
    return names;
}

// Empties the screen script's message queue and lets Lua delete the messages it held.
void DropScriptMessages(TWindowManager* manager)
{
    if (TWindowScript* script = manager->GetScript())
        script->DoLuaString("gMessageQueue = {} collectgarbage()");
}

// Stands in for the button class: hot keys click it, Enter and Escape run its command.
class TTestButton : public TProbeWindow
{
public:
    explicit TTestButton(const char* name, uint32_t flags = 0) : TProbeWindow(name)
    {
        // Added to the flags the base class has set, not put in their place.
        SetFlags(GetFlags() | flags);
    }
    static TWindow* Create() { return new TTestButton("button"); }
    // The address of Create serves as the type tag, so the tag given to SetButtonKind and the one
    // IsKindOf compares are the same value.
    static TTypeTag GetCreateFn() { return reinterpret_cast<TTypeTag>(&TTestButton::Create); }
    bool IsKindOf(TTypeTag tag) const override { return tag == GetCreateFn() || TWindow::IsKindOf(tag); }

    static void Click(TWindow* button)
    {
        // The cast needs a window of this class. The layer checks the kind first, as the test with
        // "notabutton" shows.
        Seen().push_back(static_cast<TTestButton*>(button)->Name() + ":click");
    }
    // Returns whether the button took itself out of its parent; after a true the layer sends no
    // default action.
    static bool DoCommand(TWindow* button)
    {
        auto* self = static_cast<TTestButton*>(button);
        Seen().push_back(self->Name() + ":command");
        // Once removed, the button no longer goes with its parent, so the test that sets the flag
        // deletes it.
        if (self->detachOnCommand)
            self->GetParent()->RemoveChild(self);
        return self->detachOnCommand;
    }

    bool detachOnCommand = false;
};

class ModalWindowTest : public WindowSystemTest
{
protected:
    void SetUp() override
    {
        // The base setup comes first, because pushing a layer needs the window manager it
        // provides.
        WindowSystemTest::SetUp();
        TModalWindow::SetButtonKind(TTestButton::GetCreateFn(), &TTestButton::Click, &TTestButton::DoCommand);
        m_modal = PushModal("dialog", TRect(0, 0, 300, 200));
        m_edit = Add(m_modal, new TProbeWindow("edit"));
        m_modal->SetFocusChild(m_edit);
        Seen().clear();
    }

    // Goes through the window system, so the focus window hears the key before the layer does.
    // Tests that call OnKeyDown directly skip that route.
    void PressKey(int32_t key, int32_t modifiers = 0) { Dispatch(kEventKeyDown, 0, 0, key, modifiers); }
    void TypeChar(int32_t code) { Dispatch(kEventChar, 0, 0, code); }

    TModalWindow* m_modal = nullptr;
    TProbeWindow* m_edit = nullptr;
};

// Modifiers become lower case with shift first, "control" shortens to "ctrl", a single character
// becomes upper case and a longer key name lower case. So "control-q" gives "ctrl-Q", and a
// leading "@" is kept.
TEST(HotKeyLabelTest, LabelsAreNormalised)
{
    const struct
    {
        const char* label;
        const char* normalised;
    } cases[] = {
        {"Shift-Ctrl-F", "shift-ctrl-F"},
        {"ctrl-shift-f", "shift-ctrl-F"},
        {"Ctrl-s", "ctrl-S"},
        {"ctrl-S", "ctrl-S"},
        {"control-q", "ctrl-Q"},
        {"alt-shift-x", "shift-alt-X"},
        {"@escape", "@escape"},
        {"@Enter", "@enter"},
        {"Escape", "escape"},
        {"p", "P"},
        {"@", "@"},
        {"shift-PageUp", "shift-pageup"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TModalWindow::NormaliseHotKeyLabel(c.label), str(c.normalised)) << c.label;
}

TEST_F(ModalWindowTest, AHotKeyClicksItsButtonAndSwallowsItsCharacter)
{
    Add(m_modal, new TTestButton("first"));
    Add(m_modal, new TTestButton("second"));
    m_modal->AddHotKey("Shift-Ctrl-F", "first");
    m_modal->AddHotKey("ctrl-shift-f", "second"); // the same key: it replaces the first entry

    PressKey('f', kModShift | kModControl);
    TypeChar('f');
    // 102 is the character code of 'f'. The second button alone is clicked, because both labels
    // normalise to "shift-ctrl-F".
    EXPECT_EQ(Seen(), (std::vector<std::string>{"edit:key 102", "second:click"}))
        << "the focus window saw the key first; the character was swallowed";

    // With other modifiers no hot key fires: the unused key reaches the screen script as "raw:f" (the
    // focus child hears it on its way up and again as the layer's focus child), and the character is typed.
    Seen().clear();
    PressKey('f', kModShift);
    TypeChar('F');
    EXPECT_EQ(Seen(), (std::vector<std::string>{"edit:key 102", "edit:message raw:f", "edit:message raw:f",
                                                "edit:char F"}));
}

TEST_F(ModalWindowTest, AnyModifierEntriesFireWhenNoExactEntryDoes)
{
    Add(m_modal, new TTestButton("any"));
    Add(m_modal, new TTestButton("plain"));
    Add(m_modal, new TTestButton("shifted"));
    // A label with "@" matches under any modifiers, but an exact entry wins. With "@escape" and
    // "shift-escape" both present, Shift fires "shifted", while Control has no exact entry and
    // falls back to "any".
    const struct
    {
        const char* labels[2];
        int32_t modifiers;
        const char* fired; // null: no hot key
    } cases[] = {
        {{"@escape", nullptr}, 0, "any"},
        {{"@escape", nullptr}, kModShift | kModAlt, "any"},
        {{"escape", nullptr}, 0, "plain"},
        {{"escape", nullptr}, kModControl, nullptr},
        {{"@escape", "shift-escape"}, kModShift, "shifted"},
        {{"@escape", "shift-escape"}, kModControl, "any"},
    };
    for (const auto& c : cases)
    {
        // The layer is shared by all rows, so the entries of the previous row are removed first;
        // an empty button name does that.
        for (const char* label : {"@escape", "escape", "shift-escape"})
            m_modal->AddHotKey(label, "");
        m_modal->AddHotKey(c.labels[0], c.labels[0][0] == '@' ? "any" : "plain");
        if (c.labels[1])
            m_modal->AddHotKey(c.labels[1], "shifted");
        Seen().clear();
        EXPECT_EQ(m_modal->OnKeyDown(kKeyEscape, c.modifiers), c.fired != nullptr) << c.labels[0];
        const std::vector<std::string> clicked =
            c.fired ? std::vector<std::string>{std::string(c.fired) + ":click"} : std::vector<std::string>{};
        EXPECT_EQ(Seen(), clicked) << c.labels[0];
        // A fired hot key sets this flag, and no character follows here to use it up, so it would
        // leak into the next row.
        TWindow::SetSwallowNextChar(false);
    }
}

TEST_F(ModalWindowTest, ARemovedHotKeyLetsTheKeyThrough)
{
    Add(m_modal, new TTestButton("ok"));
    m_modal->AddHotKey("p", "ok");
    // "p" and "P" normalise to the same label, so the empty name removes the entry added above.
    m_modal->AddHotKey("P", "");
    EXPECT_FALSE(m_modal->OnKeyDown('p', 0));
    EXPECT_FALSE(TWindow::IsSwallowingNextChar());
    TypeChar('p');
    EXPECT_EQ(Seen(), std::vector<std::string>{"edit:char p"});
}

TEST_F(ModalWindowTest, AHotKeyWithoutItsButtonIsLoggedAndStillSwallowed)
{
    // The name is found, but the window is not of the button kind, and that is logged just like a
    // missing button.
    Add(m_modal, new TProbeWindow("notabutton"));
    m_modal->AddHotKey("x", "gone");
    m_modal->AddHotKey("y", "notabutton");
    EXPECT_TRUE(m_modal->OnKeyDown('x', 0));
    EXPECT_TRUE(m_modal->OnKeyDown('y', 0));
    EXPECT_TRUE(TWindow::IsSwallowingNextChar());
    EXPECT_EQ(CountInLog("ERROR: Hot key button not found. Button:'gone'"), 1);
    EXPECT_EQ(CountInLog("ERROR: Hot key button not found. Button:'notabutton'"), 1);
}

TEST_F(ModalWindowTest, EnterAndEscapeRunTheDefaultAndCancelCommands)
{
    const struct
    {
        const char* what;
        int32_t key;
        bool defaultShown;
        bool detaches;
        std::vector<std::string> seen;
    } cases[] = {
        // The default action climbs from the focus window and is offered to the focus child once more at
        // the layer.
        {"enter", kKeyEnter, true, false, {"ok:command", "edit:message ", "edit:message "}},
        {"enter, detaching", kKeyEnter, true, true, {"ok:command"}},
        {"enter, hidden default", kKeyEnter, false, false, {"edit:message ", "edit:message "}},
        {"escape", kKeyEscape, true, false, {"cancel:command", "edit:message ", "edit:message "}},
    };
    for (const auto& c : cases)
    {
        // Each row gets a layer of its own, popped at the end, so flags and detached buttons do
        // not carry over.
        TModalWindow* layer = PushModal("layer");
        auto* edit = Add(layer, new TProbeWindow("edit"));
        auto* panel = Add(layer, new TProbeWindow("panel"));
        // Placed inside the panel, so the layer has to search below its direct children for the
        // default button.
        auto* ok = Add(panel, new TTestButton("ok", TWindow::kFlagDefault));
        auto* cancel = Add(layer, new TTestButton("cancel", TWindow::kFlagCancel));
        ok->detachOnCommand = c.detaches;
        cancel->detachOnCommand = c.detaches;
        // A hidden default button is passed over, but the default action is still sent, as the
        // third row expects.
        ok->SetVisible(c.defaultShown);
        layer->SetFocusChild(edit);
        Seen().clear();
        EXPECT_TRUE(layer->OnChar(str(c.key))) << c.what;
        EXPECT_EQ(Seen(), c.seen) << c.what;
        // Only an Enter row detaches, so "ok" is the button that left the tree. Popping the layer
        // no longer reaches it, and the test has to delete it.
        if (c.detaches)
            delete ok;
        m_manager->PopModal();
    }

    // Escape in a layer without a cancel button sends the default action; other characters are not its.
    auto* layer = PushModal("bare");
    // The rows above may have left messages in the script's queue; without this they would appear
    // in the comparison below.
    DropScriptMessages(m_manager);
    EXPECT_TRUE(layer->OnChar(str(kKeyEscape)));
    // The text is type and name, so this is one message of type 2 with an empty name.
    EXPECT_EQ(ScriptMessageQueue(m_manager), "2:") << "the layer itself had the focus";
    EXPECT_FALSE(layer->OnChar(str("a")));
}

TEST_F(ModalWindowTest, CloseAndLinkMessagesAreHandledByTheLayer)
{
    TModalWindow* top = PushModal("top");
    TMessage unnamed(TMessage::kCloseWindow);
    EXPECT_FALSE(top->OnMessage(&unnamed));
    // The message names the lower layer but is sent to the one above it. Both are popped, so
    // neither pointer may be used after this.
    TMessage close(TMessage::kCloseWindow, "dialog");
    EXPECT_TRUE(top->OnMessage(&close));
    EXPECT_EQ(m_manager->GetTopModal(), m_screen) << "dialog and the layer above it were popped";

    TMessage emptyLink(TMessage::kGeneric, "http=");
    EXPECT_TRUE(m_screen->OnMessage(&emptyLink));
    // What follows "http=" is the link itself. A file link is refused, so the test opens nothing
    // and can find the refusal in the log.
    TMessage link(TMessage::kButtonPress, "http=file:///etc/passwd");
    EXPECT_TRUE(m_screen->OnMessage(&link));
    EXPECT_EQ(CountInLog("Refused to open a link that is not http or https: file:///etc/passwd"), 1)
        << "the link went to the facade";
    // Only the exact prefix "http=" marks a link, so this message is left for others.
    TMessage other(TMessage::kGeneric, "https=x");
    EXPECT_FALSE(m_screen->OnMessage(&other));
}

TEST_F(ModalWindowTest, TheFocusChildTakesTheLayersFocus)
{
    auto* other = Add(m_modal, new TProbeWindow("other"));
    m_manager->SetFocus(other);
    // Returns true because the focus really moved, from "other" to the edit window.
    EXPECT_TRUE(m_modal->OnMouseDown(TPoint()));
    EXPECT_EQ(m_manager->GetFocus(), m_edit);
    EXPECT_FALSE(m_modal->OnMouseDown(TPoint())) << "the focus child already has the focus";

    m_manager->SetFocus(m_modal);
    EXPECT_EQ(m_manager->GetFocus(), m_edit) << "the layer passes the focus on";

    m_manager->SetFocus(other);
    m_modal->SetFocusChild(other);
    EXPECT_EQ(m_manager->GetFocus(), other);
    // Changing the focus child moves the focus only when the layer itself holds it.
    m_modal->SetFocusChild(m_edit);
    EXPECT_EQ(m_manager->GetFocus(), other) << "the layer itself did not hold the focus";
}

TEST_F(ModalWindowTest, OnlyALeavingWindowMarksTheTrackingListChanged)
{
    TProbeWindow loose("loose");
    // This window was never tracked, so removing it changes nothing.
    m_modal->RemoveTracked(&loose);
    EXPECT_FALSE(m_modal->IsTrackingChanged());
    m_modal->AddTracked(m_edit);
    // A duplicate is ignored, which keeps the list at one entry.
    m_modal->AddTracked(m_edit);
    EXPECT_EQ(m_modal->GetTrackedWindows().size(), 1u);
    EXPECT_FALSE(m_modal->IsTrackingChanged());
    m_modal->RemoveTracked(m_edit);
    EXPECT_TRUE(m_modal->IsTrackingChanged());
}

TEST_F(ModalWindowTest, ADestroyedLayerPostsItsSerialText)
{
    auto* listener = new TRecordingListener;
    m_manager->AddMessageListener(listener);
    // Copied now, because the layer no longer exists when the text is compared.
    const std::string serial = m_modal->GetSerialText().CStr();
    // The order matters: the layer is popped, then destroyed with the pending windows, and only
    // then can the message its end posted be delivered to the listener.
    m_manager->PopModal();
    m_manager->DestroyPending();
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), std::vector<std::string>{"listener:" + serial});
}

} // namespace
} // namespace TModalWindowTestFile
} // namespace KW50
