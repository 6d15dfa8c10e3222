/*
 * Drives buttons built from Lua descriptions with dispatched mouse and key events, or with direct
 * calls to their methods, and checks the order of what follows. The message sink, the listener and
 * the recording action append to the one log that Seen() returns, so the position of an entry
 * shows what ran first. An action runs during the click itself, while a posted message arrives
 * when ProcessMessages() is called, so a test has to call that before it looks for messages.
 */
#include "engine/ui/TButton.h"
#include "engine/foundation/TLoader.h"
#include "engine/render/TTexture.h"
#include "engine/render/TextureLookup.h"
#include "engine/sound/TSoundManager.h"
#include "engine/ui/TImage.h"
#include "engine/ui/TText.h"
#include "tests/engine/ui/WidgetTestFixture.h"
#include "tests/support/RepositoryPath.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace KW50
{
namespace TButtonTestFile
{
namespace
{

constexpr int32_t kPictureWidth = 40;
constexpr int32_t kPictureHeight = 20;
constexpr int kLoadPolls = 500;
constexpr int kLoadPollMs = 10;

// A window that records the messages it is offered as "<type> <name>" and handles them.
class TMessageSink : public TWindow
{
public:
    explicit TMessageSink(const TRect& rect)
    {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
    }
    bool OnMessage(TMessage* message) override
    {
        // The type is written as the enum's number, so expected texts such as "3 ok" for
        // kButtonPress depend on the numeric values of the message types.
        Seen().push_back(std::to_string(message->GetType()) + " " + message->GetName().CStr());
        return true;
    }
};

// A listener that records the messages without a target as "listener <type> <name>" and handles them.
class TSinkListener : public TMessageListener
{
public:
    bool OnMessage(TMessage* message) override
    {
        Seen().push_back("listener " + std::to_string(message->GetType()) + " " + message->GetName().CStr());
        return true;
    }
};

// Lets a test give a button any callable as its command. A lambda that captures the fixture or a
// local must not run after that has gone.
class TCallAction : public TButton::Action
{
public:
    explicit TCallAction(std::function<void(TButton*)> run) : m_run(std::move(run)) {}
    void Execute(TButton* button) override { m_run(button); }

private:
    std::function<void(TButton*)> m_run;
};

// Buttons on a panel of a dialog layer, with three pictures, a short sound and a message sink as their
// parent. The sound manager holds every sound suspended, so the instances it keeps count the sounds played.
class ButtonTest : public WidgetTest
{
protected:
    // The loader may still be reading a queued picture from the memory files that the base class frees:
    // they go while a load in progress has ended and no other can start.
    void TearDown() override
    {
        TLoader* loader = TLoader::Get();
        // There may be no loader, and the hold may be refused; held records which, so that the
        // release below matches a hold that was taken.
        const bool held = loader && loader->HoldForDeviceLoss();
        for (const auto& [name, bytes] : m_files)
            AddMemoryFile(name.c_str(), nullptr, 0);
        if (held)
            loader->ReleaseDeviceHold();
        WidgetTest::TearDown();
    }
    void SetUp() override
    {
        WidgetTest::SetUp();
        new TSoundManager; // the facade deletes it
        TSoundManager::GetInstance()->SetSuspended(true);
        AddFile("sounds/click.ogg", ReadWholeFile(RepositoryPath("assets/sounds/click.ogg")).value_or(""));
        for (const char* name : {"ui/normal.png", "ui/pressed.png", "ui/over.png", "ui/extra.png"})
            AddPicture(name, kPictureWidth, kPictureHeight, [](int32_t, int32_t) { return 0xFF808080u; });
        m_dialog = PushModal("dialog", TRect(0, 0, 300, 200));
        // The panel fills the dialog from its corner, so positions in a button description are
        // also the coordinates to dispatch events at.
        m_panel = Add(m_dialog, new TMessageSink(TRect(0, 0, 300, 200)));
        Seen().clear();
    }

    // The fields are the inside of a Lua table, without its braces. With no parent given the
    // button goes on the panel, where the sink hears its messages.
    TButton* MakeButton(const std::string& fields, TWindow* parent = nullptr)
    {
        return Build(parent ? parent : m_panel, new TButton, "{ " + fields + " }");
    }
    // A button that records its action with what the world looked like then.
    void RecordAction(TButton* button, std::function<std::string()> note = nullptr)
    {
        // The note is called when the action runs, not here, so it catches the state at that
        // moment. Without one the entry is just "action <name>".
        button->SetAction(new TCallAction(
            [note](TButton* b) {
                Seen().push_back(std::string("action ") + b->GetName().CStr() + (note ? " " + note() : ""));
            }));
    }
    static size_t SoundsPlayed() { return TSoundManager::GetInstance()->GetInstanceCount(); }

    TModalWindow* m_dialog = nullptr;
    TMessageSink* m_panel = nullptr;
};

TEST_F(ButtonTest, APushButtonClickPlaysItsSoundThenRunsItsActionThenPostsItsMessage)
{
    // No size is given, so the button takes that of its picture: 10 + 40 = 50 and 10 + 20 = 30 for
    // the far edges. The pictures fill the layers in order: 0 normal, 1 pressed, 2 over.
    TButton* button = MakeButton("name = 'ok', x = 10, y = 10, sound = 'sounds/click', "
                                 "rolloversound = 'sounds/click', "
                                 "graphics = { 'ui/normal', 'ui/pressed', 'ui/over' }");
    ASSERT_NE(button->GetSound(TButton::kClickSound), nullptr);
    EXPECT_EQ(RectText(button->GetRect()), RectText(TRect(10, 10, 10 + kPictureWidth, 10 + kPictureHeight)));
    // Two sounds at this moment are the rollover and the click, which proves that the click sound
    // starts before the action.
    RecordAction(button, [] { return "after " + std::to_string(SoundsPlayed()) + " sounds"; });
    EXPECT_EQ(button->GetCurrentLayer(), 0);

    Dispatch(kEventMouseMove, 20, 15);
    EXPECT_EQ(button->GetVisualState(), TButton::kStateRollover);
    EXPECT_EQ(button->GetCurrentLayer(), 2);
    EXPECT_EQ(SoundsPlayed(), 1u) << "the rollover sound";
    EXPECT_TRUE(m_dialog->IsTracked(button));

    Dispatch(kEventLeftDown, 20, 15);
    EXPECT_EQ(button->GetCurrentLayer(), 1);
    EXPECT_EQ(SoundsPlayed(), 1u) << "pressing is silent";

    Dispatch(kEventLeftUp, 20, 15);
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"action ok after 2 sounds", "3 ok"}))
        << "the click sound before the action, the kButtonPress message for the parent after it";
    EXPECT_EQ(button->GetVisualState(), TButton::kStateRollover);
    EXPECT_EQ(button->GetCurrentLayer(), 2);
    EXPECT_EQ(SoundsPlayed(), 3u) << "the rollover sound again";
}

TEST_F(ButtonTest, AReleaseOutsideTheButtonClicksNothing)
{
    TButton* button = MakeButton("name = 'ok', x = 10, y = 10, graphics = { 'ui/normal', 'ui/pressed' }");
    RecordAction(button);
    Dispatch(kEventMouseMove, 20, 15);
    Dispatch(kEventLeftDown, 20, 15);
    // The point lies inside the dialog but beyond the button, whose edges are 10 to 50 across and
    // 10 to 30 down. The press is dropped, and tracking ends with it.
    Dispatch(kEventLeftUp, 200, 150);
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), std::vector<std::string>{});
    EXPECT_EQ(button->GetVisualState(), TButton::kStateNormal);
    EXPECT_EQ(button->GetCurrentLayer(), 0);
    EXPECT_FALSE(m_dialog->IsTracked(button));
}

TEST_F(ButtonTest, TheMaskShapesTheButton)
{
    // A 4 x 2 mask over the 40 x 20 button: each mask pixel covers 10 x 10 of it.
    const uint32_t mask[2][4] = {{0xFF000000u, 0xFF131313u, 0xFF140000u, 0xFF000014u},
                                 {0xFF001400u, 0xFFFFFFFFu, 0xFF131314u, 0xFF000000u}};
    // Pixels are 0xAARRGGBB and the array is indexed by row first. One colour channel of at least
    // 20 (0x14) makes a pixel part of the button: 0xFF131314 is inside through its blue,
    // 0xFF131313 is outside.
    AddPicture("ui/shape.png", 4, 2, [&](int32_t x, int32_t y) { return mask[y][x]; });
    // The null renderer does not wait for the loader; a lock while the loader reads the picture fails.
    const std::shared_ptr<TTexture> shape = GetTexture("ui/shape");
    for (int i = 0; i < kLoadPolls && shape->GetState() == TAsset::kNotLoaded; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(kLoadPollMs));
    ASSERT_EQ(shape->GetState(), TAsset::kLoaded);
    TButton* button = MakeButton("name = 'shaped', mask = 'ui/shape', graphics = { 'ui/normal' }");
    const struct
    {
        TPoint point;
        bool outside;
    } cases[] = {
        {{5, 5}, true},    // black
        {{15, 5}, true},   // every channel 19
        {{25, 5}, false},  // red 20
        {{39, 9}, false},  // blue 20
        {{5, 15}, false},  // green 20
        {{15, 15}, false}, // white
        {{25, 19}, false}, // blue 20
        {{35, 15}, true},  // black
        {{40, 5}, true},   // past the client rectangle
        {{-1, 5}, true},
    };
    // For (25,19) the mask pixel is column 25 / 10 = 2, row 19 / 10 = 1, which is 0xFF131314 and
    // so inside. The client rectangle ends before x = 40.
    for (const auto& c : cases)
        EXPECT_EQ(button->IsOutside(c.point), c.outside) << c.point.x << "," << c.point.y;

    RecordAction(button);
    Dispatch(kEventLeftDown, 5, 5);
    Dispatch(kEventLeftUp, 5, 5);
    EXPECT_EQ(button->GetVisualState(), TButton::kStateNormal);
    // Mask pixel (2,0) has red 20, so this click counts. Messages are not processed in this test,
    // so the log holds the action without the press message.
    Dispatch(kEventLeftDown, 25, 5);
    Dispatch(kEventLeftUp, 25, 5);
    EXPECT_EQ(Seen(), std::vector<std::string>{"action shaped"})
        << "a press on a near-black pixel does nothing";
}

TEST_F(ButtonTest, AToggleButtonFlipsOnEachClickAndShowsItsPictures)
{
    // Type 1 is a toggle button. Its off state uses layer 0, or 2 under the pointer; its on state
    // uses 1, or 3 under the pointer.
    TButton* button = MakeButton(
        "name = 'check', type = 1, graphics = { 'ui/normal', 'ui/pressed', 'ui/over', 'ui/extra' }");
    const TPoint inside(5, 5);
    const struct
    {
        bool toggled;
        int32_t rolloverLayer;
        int32_t normalLayer;
    } clicks[] = {{true, 3, 1}, {false, 2, 0}, {true, 3, 1}};
    // First pass: the press previews layer 1, the release turns the button on and shows layer 3,
    // and leaving shows layer 1. The second pass goes back through 0 and 2 to 0.
    for (const auto& c : clicks)
    {
        button->OnMouseMove(inside);
        button->OnMouseDown(inside);
        EXPECT_EQ(button->GetCurrentLayer(), c.toggled ? 1 : 0) << "pressing shows the other state's picture";
        button->OnMouseUp(inside);
        EXPECT_EQ(button->IsToggled(), c.toggled);
        EXPECT_EQ(button->GetCurrentLayer(), c.rolloverLayer);
        button->OnMouseLeave();
        EXPECT_EQ(button->GetCurrentLayer(), c.normalLayer);
    }
}

TEST_F(ButtonTest, AMissingPictureRepeatsTheNearestEarlierOne)
{
    // As a description builds it: the button's own initialisation, its label, then the second phase.
    auto* button = Add(m_panel, new TButton);
    Lua("gButton = { name = 'check', type = 1, graphics = { 'ui/normal', '', 'ui/over' } }");
    std::unique_ptr<TLuaTable> table(Script()->GetGlobalTable("gButton"));
    TWindowStyle style(table.get());
    button->Init(style);
    TText* label = Build(button, new TText, "{ label = 'Go', w = 40, h = 20 }");
    button->PostChildrenInit(style);

    // The digit is the index of the picture's graphics entry: layer 1 falls back to entry 0, and
    // layer 3, past the end of the list, to entry 2.
    const std::vector<std::vector<std::string>> expected = {{"image0"}, {"image0"}, {"image2"}, {"image2"}};
    for (int32_t layer = 0; layer < static_cast<int32_t>(expected.size()); ++layer)
    {
        const std::list<TWindow*>& windows = button->GetLayer(layer);
        std::vector<std::string> names;
        for (TWindow* window : windows)
        {
            if (window != label)
                names.push_back(window->GetName().CStr());
        }
        EXPECT_EQ(names, expected[static_cast<size_t>(layer)]) << "layer " << layer;
        EXPECT_NE(std::find(windows.begin(), windows.end(), label), windows.end())
            << "the label shows in layer " << layer;
    }
}

TEST_F(ButtonTest, ARadioButtonClearsTheOtherButtonsOfItsGroup)
{
    // Added in the order A to E; A and D begin groups.
    std::vector<TButton*> buttons;
    for (const char* fields :
         {"name = 'A', type = 2, beginGroup = true", "name = 'B', type = 2", "name = 'C', type = 2, x = 100",
          "name = 'D', type = 2, beginGroup = true", "name = 'E', type = 2"})
        buttons.push_back(MakeButton(std::string(fields) + ", w = 40, h = 20"));
    Add(m_panel, new TWindow); // something that is not a button, after them
    for (TButton* button : buttons)
    {
        // A state set while the type is kToggle does not clear the other buttons, so all five
        // start on; switching back to kRadio keeps the state.
        button->SetType(TButton::kToggle);
        button->SetToggleState(true);
        button->SetType(TButton::kRadio);
    }

    Dispatch(kEventLeftDown, 110, 5);
    Dispatch(kEventLeftUp, 110, 5);
    std::string states;
    for (TButton* button : buttons)
        states += button->IsToggled() ? '1' : '0';
    // The digits stand for A to E. C's group runs from A up to, but not including, D, so A and B
    // go off, C stays on and D and E are untouched.
    EXPECT_EQ(states, "00111");
}

TEST_F(ButtonTest, ARadioButtonWithoutAGroupStartClearsNothing)
{
    TButton* first = MakeButton("name = 'first', type = 2, w = 40, h = 20");
    TButton* second = MakeButton("name = 'second', type = 2, w = 40, h = 20, x = 100");
    first->SetType(TButton::kToggle);
    first->SetToggleState(true);
    first->SetType(TButton::kRadio);
    second->Click();
    EXPECT_TRUE(first->IsToggled());
    EXPECT_TRUE(second->IsToggled());
}

TEST_F(ButtonTest, ACloseButtonPostsTheCloseMessageAndSetsTheReturnValueBeforeItsCommand)
{
    m_manager->AddMessageListener(new TSinkListener);
    TButton* button = MakeButton("name = 'closer', close = true, w = 40, h = 20");
    // Reads the Lua global while the action runs, which shows that it was set before the command.
    RecordAction(button, [this]
                 { return std::string("gReturnValue=") + Script()->GetGlobalString("gReturnValue").CStr(); });
    const std::string serial = m_dialog->GetSerialText().CStr();
    // The close message is named after the dialog's serial text; the length check keeps an empty
    // text from passing the comparison below.
    ASSERT_EQ(serial.size(), 8u);

    EXPECT_FALSE(button->DoCommand());
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"action closer gReturnValue=closer", "listener 1 " + serial,
                                                "3 closer"}));
}

TEST_F(ButtonTest, ACommandThatClosesTheScreenDropsTheMessageUnlessItGoesToTheParent)
{
    // The layer below the button's dialog hears what reaches the parent of the top modal window.
    TModalWindow* below = PushModal("below", TRect(0, 0, 300, 200));
    below->SetFocusChild(Add(below, new TMessageSink(TRect())));
    // With false the press message goes with the closed dialog and the log stays empty; with true
    // it reaches the sink in the layer below.
    for (bool sendToParent : {false, true})
    {
        TModalWindow* dialog = PushModal("closing", TRect(0, 0, 300, 200));
        TButton* button = MakeButton(std::string("name = 'leave', w = 40, h = 20, sendToParent = ") +
                                         (sendToParent ? "true" : "false"),
                                     dialog);
        // The action takes the button's own dialog off the stack while Click() is still running,
        // so Click() has to notice that its button was detached.
        button->SetAction(new TCallAction([this](TButton*) { m_manager->DoPopModal(str("closing")); }));
        Seen().clear();
        EXPECT_FALSE(button->Click()) << "the command detached the button";
        EXPECT_EQ(button->GetVisualState(), TButton::kStateNormal);
        m_manager->ProcessMessages();
        EXPECT_EQ(Seen(), sendToParent ? std::vector<std::string>{"3 leave"} : std::vector<std::string>{})
            << sendToParent;
        // The popped dialog and its button outlive the checks above and are deleted here, before
        // the next pass pushes a dialog of the same name.
        m_manager->DestroyPending();
        m_manager->ProcessMessages();
    }
}

TEST_F(ButtonTest, ALuaCommandLearnsWhichButtonRanIt)
{
    // Names that would end a plain Lua long string stay text.
    for (const char* name : {"play", "a]]b", "end]", "x]=]y]"})
    {
        Lua("gCommandName = nil");
        TButton* button = MakeButton("w = 40, h = 20, command = function() end");
        // The name is set after the command was built, so the command has to look it up when it
        // runs. This also spares the description from quoting the brackets.
        button->SetName(name);
        ASSERT_NE(dynamic_cast<TButton::LuaAction*>(button->GetAction()), nullptr);
        button->DoCommand();
        Lua("gCommandName = GetButtonName()");
        EXPECT_EQ(Script()->GetGlobalString("gCommandName"), str(name));
    }
    EXPECT_EQ(CountInLog("Lua Error"), 0);
}

// --- the modal window's buttons ---

TEST_F(ButtonTest, AHotKeyClicksItsButton)
{
    TButton* button = MakeButton("name = 'save', w = 40, h = 20");
    RecordAction(button);
    m_dialog->AddHotKey("ctrl-s", "save");
    Dispatch(kEventKeyDown, 0, 0, 'S', kModControl);
    // A typed key sends a char event too; one action and one message in the log show that it
    // clicks nothing further.
    Dispatch(kEventChar, 0, 0, 's');
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"action save", "3 save"}));
}

TEST_F(ButtonTest, EnterRunsTheShownDefaultButtonAndTheDefaultAction)
{
    auto* focus = Add(m_dialog, new TMessageSink(TRect()));
    // kDefaultAction goes to the focus window, so this sink has to hold the focus to record it.
    // The message has an empty name, which leaves "2 " in the log.
    m_dialog->SetFocusChild(focus);
    TButton* hidden = MakeButton("name = 'hiddenDefault', default = true, w = 40, h = 20");
    RecordAction(hidden);
    hidden->SetVisible(false);
    TButton* cancel = MakeButton("name = 'cancel', cancel = true, w = 40, h = 20");
    // Closing the dialog here also drops the button's press message, which is why the log is empty
    // after Escape.
    cancel->SetAction(new TCallAction([this](TButton*) { m_manager->DoPopModal(str("dialog")); }));

    Seen().clear();
    Dispatch(kEventChar, 0, 0, kKeyEnter);
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), std::vector<std::string>{"2 "}) << "no command; the focus window hears kDefaultAction";

    hidden->SetVisible(true);
    Seen().clear();
    Dispatch(kEventChar, 0, 0, kKeyEnter);
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), (std::vector<std::string>{"action hiddenDefault", "2 ", "3 hiddenDefault"}))
        << "a command that keeps the layer open is followed by kDefaultAction";

    Seen().clear();
    Dispatch(kEventChar, 0, 0, kKeyEscape);
    m_manager->ProcessMessages();
    EXPECT_EQ(Seen(), std::vector<std::string>{}) << "the cancel command closed the layer";
    EXPECT_NE(m_manager->GetTopModal(), m_dialog);
}

} // namespace
} // namespace TButtonTestFile
} // namespace KW50
