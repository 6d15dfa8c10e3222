/*
 * Checks where the shell sends platform events and what it does with them on the way. Outside a
 * battle a key is posted as a message and dispatched to the windows, Escape goes through an
 * ordered list of rules, and a mouse press picks a click sound; during a battle the events also go
 * to the battle and the special keys lose their meaning. The probe windows, the sound cues and the
 * battle double write to one log, which TakeSeen returns and empties. Posted messages wait in the
 * window manager's queue, so tests looking for one call ProcessMessages or rely on a dispatch that
 * delivers it.
 */
#include "engine/ui/TWindowScript.h"
#include "game/shell/GameWindowTypes.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/ComboBox.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "platform/PlatformEvents.h"
#include "tests/game/shell/ShellTestFixture.h"

#include <algorithm>
#include <sstream>

namespace Skarvelans
{
namespace EngineMessageTestFile
{
namespace
{

using namespace KW50;

// The function keys have consecutive codes, so F8 is seven after F1.
constexpr int32_t kKeyF8 = kKeyF1 + 7;

// The screen of these tests: a focused probe window on the screen, a navigation bar and, when a case
// asks, the air-combat window.
class EngineMessageTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The probe fills the screen and gets the focus below, so it records the keys and presses
        // that reach the windows.
        m_probe = Add(m_screen, new TProbeWindow("probe", TRect(0, 0, kWidth, kHeight)));
        m_bar = Add(m_screen, new TWindow);
        m_bar->SetName("navigationBar");
        // The bar starts hidden because a visible one means that the geoscape is on screen, where
        // Escape changes nothing.
        m_bar->SetVisible(false);
        m_manager->SetFocus(m_probe);
        TakeSeen();
    }

    // The modal windows above the screen, bottom first, separated by spaces.
    std::string ModalStack() const
    {
        std::vector<std::string> names;
        for (TWindow* window = m_manager->GetTopModal(); window && window != m_screen;
             window = window->GetParent())
        {
            // The walk through the parents can also meet windows that are not modal, which are
            // left out. Inserting at the front turns the order from top first into bottom first.
            if (window->GetFlags() & TWindow::kFlagModal)
                names.insert(names.begin(), window->GetName().CStr());
        }
        std::string joined;
        for (const std::string& name : names)
            joined += (joined.empty() ? "" : " ") + name;
        return joined;
    }
    void PushModals(const std::string& names)
    {
        // The words are pushed in reading order, so the last name ends up on top. An empty text
        // pushes nothing.
        std::istringstream words(names);
        std::string name;
        while (words >> name)
            PushModal(name.c_str(), TRect(0, 0, kWidth, kHeight));
    }
    static bool Contains(const std::vector<std::string>& seen, const std::string& entry)
    {
        return std::find(seen.begin(), seen.end(), entry) != seen.end();
    }
    static bool AnyStartsWith(const std::vector<std::string>& seen, const std::string& prefix)
    {
        // A search from position 0 backwards can match only at the start, which makes this a test
        // for a prefix.
        return std::any_of(seen.begin(), seen.end(),
                           [&prefix](const std::string& s) { return s.rfind(prefix, 0) == 0; });
    }

    TProbeWindow* m_probe = nullptr;
    TWindow* m_bar = nullptr;
};

// --- Escape outside a battle ---

enum class AirCombat
{
    // There is no air-combat window at all, unlike the next value, where it exists but is hidden.
    kNone,
    kHidden,
    kVisible,
};

// One starting state and the state Escape has to leave behind. Both modal lists name the windows
// from the bottom up, separated by spaces, as ModalStack returns them.
struct EscapeCase
{
    const char* rule;
    bool barVisible;
    AirCombat airCombat;
    bool dialogOpen;
    const char* modals;
    const char* modalsAfter;
    bool barVisibleAfter;
};

// The order of the rules matters. A visible bar, a visible air-combat window or an open dialog
// stops Escape with nothing changed. Next, a soldier pool or a role name entry on top is closed
// alone. Otherwise the management bar goes together with what lies above it, and the navigation
// bar is shown.
TEST_F(EngineMessageTest, EscapeCarriesOutTheFirstRuleThatApplies)
{
    // In the last row the pool lies under the management bar, so the rule for the top window does
    // not apply. The management rule pops managementBarDLG, and soldierpool is left with the
    // navigation bar shown.
    const EscapeCase cases[] = {
        {"the geoscape is on screen, even with a dialog open", true, AirCombat::kNone, true,
         "managementBarDLG soldierpool", "managementBarDLG soldierpool", true},
        {"the air-combat screen is visible", false, AirCombat::kVisible, false,
         "managementBarDLG soldierpool", "managementBarDLG soldierpool", false},
        {"a notification dialog is open", false, AirCombat::kNone, true, "managementBarDLG soldierpool",
         "managementBarDLG soldierpool", false},
        {"the soldier pool is on top", false, AirCombat::kNone, false, "managementBarDLG soldierpool",
         "managementBarDLG", false},
        {"a hidden air-combat window does not stop Escape", false, AirCombat::kHidden, false,
         "managementBarDLG soldierpool", "managementBarDLG", false},
        {"the role name entry is on top", false, AirCombat::kNone, false, "managementBarDLG enterrolenamedlg",
         "managementBarDLG", false},
        {"a management screen goes back to the geoscape", false, AirCombat::kNone, false, "managementBarDLG",
         "", true},
        {"the screens above the management bar go with it", false, AirCombat::kNone, false,
         "managementBarDLG basescreen", "", true},
        {"without a management screen the bar is still shown", false, AirCombat::kNone, false, "", "", true},
        {"the soldier pool only counts on top", false, AirCombat::kNone, false,
         "soldierpool managementBarDLG", "soldierpool", true},
    };
    for (const EscapeCase& item : cases)
    {
        SCOPED_TRACE(item.rule);
        m_bar->SetVisible(item.barVisible);
        TWindow* airCombat = nullptr;
        if (item.airCombat != AirCombat::kNone)
        {
            airCombat = Add(m_screen, new TWindow);
            airCombat->SetName("aircombat");
            airCombat->SetVisible(item.airCombat == AirCombat::kVisible);
        }
        GetGameShell().dialogOpen = item.dialogOpen;
        PushModals(item.modals);
        // The focus goes back to the probe after the pushes, so that an Escape dispatched to the
        // windows would be recorded.
        m_manager->SetFocus(m_probe);
        TakeSeen();

        PressKey(kKeyEscape);
        // Delivers what is still queued, so that a posted Escape would show in the log.
        m_manager->ProcessMessages();

        EXPECT_EQ(ModalStack(), item.modalsAfter);
        EXPECT_EQ((m_bar->GetFlags() & TWindow::kFlagVisible) != 0, item.barVisibleAfter);
        const std::vector<std::string> seen = TakeSeen();
        EXPECT_FALSE(AnyStartsWith(seen, "keyboard")) << "Escape is never posted";
        EXPECT_FALSE(AnyStartsWith(seen, "probe:key")) << "nor dispatched";

        // The rows share one screen, so leftover windows would decide the result of the next row.
        while (m_manager->GetTopModal() != m_screen)
            m_manager->PopModal();
        if (airCombat)
        {
            // The window is taken out of the screen before it is handed over for destruction,
            // which DestroyPending then completes.
            m_screen->RemoveChild(airCombat);
            m_manager->SafeDestroyWindow(airCombat);
        }
        m_manager->DestroyPending();
        GetGameShell().dialogOpen = false;
    }
}

// A clearing edit that records the keys it is given as "edit:key <code>" and its listener's end as
// "edit:ended".
class KeyRecordingEdit : public ClearingTextEdit, public ClearingTextEdit::OnChangeListener
{
public:
    bool OnKeyDown(int8_t key, int32_t modifiers) override
    {
        Seen().push_back("edit:key " + std::to_string(key));
        // The key goes on to the real edit after it is logged, so the edit behaves as it does in
        // the game.
        return ClearingTextEdit::OnKeyDown(key, modifiers);
    }
    void OnTextChanged(const str&) override {}
    void OnEditEnded() override { Seen().push_back("edit:ended"); }
    void OnEnterPressed() override {}
};

TEST_F(EngineMessageTest, AFocusedClearingEditTakesEscapeWhichThenReachesIt)
{
    // The key must reach the edit in both runs. Only the end report depends on the listener: it
    // comes once with one and not at all without.
    for (bool withListener : {true, false})
    {
        SCOPED_TRACE(withListener ? "with a listener" : "without a listener");
        // The soldier pool on top would otherwise be closed by Escape.
        PushModals("managementBarDLG soldierpool");
        auto* edit = Add(m_manager->GetTopModal(), new KeyRecordingEdit);
        edit->SetSize(100, 20);
        // The edit is its own listener, so its keys and its end are recorded by one object.
        if (withListener)
            edit->SetListener(edit);
        m_manager->SetFocus(edit);
        TakeSeen();

        PressKey(kKeyEscape);
        m_manager->ProcessMessages();

        const std::vector<std::string> seen = TakeSeen();
        EXPECT_EQ(std::count(seen.begin(), seen.end(), "edit:ended"), withListener ? 1 : 0);
        EXPECT_TRUE(Contains(seen, "edit:key " + std::to_string(kKeyEscape))) << "dispatched to the edit";
        EXPECT_FALSE(AnyStartsWith(seen, "keyboard")) << "Escape is not posted";
        EXPECT_EQ(ModalStack(), "managementBarDLG soldierpool") << "no later rule ran";

        // The focus leaves the edit before its window is popped and destroyed.
        m_manager->SetFocus(m_probe);
        while (m_manager->GetTopModal() != m_screen)
            m_manager->PopModal();
        m_manager->DestroyPending();
    }
}

TEST_F(EngineMessageTest, EscapeClosesAnOpenDropDownAndThenReachesTheWindows)
{
    // The script below creates game widgets such as ComboBox by type name, so these types have to
    // be registered first.
    RegisterGameWindowTypes(*m_manager);
    // The soldier pool on top would otherwise be closed by Escape.
    PushModals("managementBarDLG");
    // A result of 0 means that the script ran. The dialog is named soldierpool, so the closing
    // rule would pop it if Escape got that far, and the comparison of the modal stack would fail.
    ASSERT_EQ(m_manager->GetScript()->DoLuaString(
                  "MakeDialog { name = 'soldierpool', x = 0, y = 0, w = 640, h = 480, "
                  "ComboBox { name = 'combo', x = 10, y = 10, w = 140, h = 18, "
                  "TiledButton { name = 'combobutton', x = 0, y = 0, w = 18, h = 18 }, "
                  "Text { name = 'textlabel', x = 20, y = 0, w = 120, h = 18, label = 'Pick' }, "
                  "Window { name = 'panel', x = 0, y = 18, w = 140, h = 40, "
                  "ListControl { name = 'listcontrol', x = 0, y = 0, w = 140, h = 40 } } } }"),
              0);
    auto* box =
        dynamic_cast<ComboBox*>(m_manager->GetTopModal()->FindChild("combo", TWindow::kUnlimitedDepth));
    ASSERT_NE(box, nullptr);
    box->ToggleDropDown();
    ASSERT_TRUE(box->IsOpen());
    // With the focus on the probe, an Escape that goes on to the windows shows up as a probe:key
    // entry.
    m_manager->SetFocus(m_probe);
    const std::string modals = ModalStack();
    TakeSeen();

    PressKey(kKeyEscape);
    m_manager->ProcessMessages();

    EXPECT_FALSE(box->IsOpen());
    EXPECT_EQ(box->GetPanel()->GetParent(), box);
    const std::vector<std::string> seen = TakeSeen();
    EXPECT_TRUE(Contains(seen, "probe:key " + std::to_string(kKeyEscape))) << "dispatched to the windows";
    EXPECT_FALSE(AnyStartsWith(seen, "keyboard")) << "Escape is not posted";
    EXPECT_EQ(ModalStack(), modals) << "no later rule ran";
    EXPECT_EQ(m_manager->GetTopModal()->GetName(), str("soldierpool"));

    while (m_manager->GetTopModal() != m_screen)
        m_manager->PopModal();
    m_manager->DestroyPending();
}

// --- keys and modifiers ---

TEST_F(EngineMessageTest, KeysArePostedAndDispatchedAndSetTheModifierFlags)
{
    // Modifiers sent along with a letter travel in the message: Shift and Alt give 011, while a
    // press without them gives 000.
    PressKey('A', kModShift | kModAlt);
    const std::vector<std::string> letter = TakeSeen();
    // Stops the test when nothing was logged, because front() must not be called on an empty list.
    ASSERT_FALSE(letter.empty());
    EXPECT_EQ(letter.front(), "keyboard 65 down 011") << "posted first, delivered as the dispatch begins";
    EXPECT_TRUE(Contains(letter, "probe:key 65"));
    EXPECT_FALSE(AnyStartsWith(letter, "cue:")) << "a key sounds nothing";
    EXPECT_FALSE(g_shiftHeld) << "only the Shift key itself sets the flag";

    struct ModifierCase
    {
        int32_t key;
        bool down;
        bool shiftAfter;
        bool controlAfter;
    };
    // The rows build on each other, so their order counts. Shift is released while Control is
    // still held, which shows that one flag does not clear the other.
    const ModifierCase cases[] = {
        {kKeyShift, true, true, false},
        {kKeyControl, true, true, true},
        {kKeyShift, false, false, true},
        {kKeyControl, false, false, false},
    };
    for (const ModifierCase& item : cases)
    {
        SCOPED_TRACE(std::to_string(item.key) + (item.down ? " down" : " up"));
        if (item.down)
            PressKey(item.key);
        else
            ReleaseKey(item.key);
        EXPECT_EQ(g_shiftHeld, item.shiftAfter);
        EXPECT_EQ(g_controlHeld, item.controlAfter);
        const std::vector<std::string> seen = TakeSeen();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(),
                  "keyboard " + std::to_string(item.key) + (item.down ? " down 000" : " up 000"));
    }
    EXPECT_FALSE(GetGameShell().autosaveRequested);
}

TEST_F(EngineMessageTest, F8RequestsAnAutosave)
{
    PressKey(kKeyF8);
    EXPECT_TRUE(GetGameShell().autosaveRequested);
    // The autosave request does not use up the key, which is posted like the others.
    EXPECT_TRUE(Contains(TakeSeen(), "keyboard " + std::to_string(kKeyF8) + " down 000"));
}

TEST_F(EngineMessageTest, WhileAKeyIsCapturedKeyPressesReachTheWindowsOnlyAsMessages)
{
    PushModals("soldierpool");
    m_manager->SetFocus(m_probe);
    g_keyCaptureFlag = true;
    TakeSeen();

    // One key for each kind of handling: a letter, Escape with its closing rules, a modifier key
    // and the autosave key. Under capture none of these effects may happen.
    for (int32_t key : {int32_t{'Q'}, int32_t{kKeyEscape}, int32_t{kKeyShift}, kKeyF8})
        PressKey(key);
    EXPECT_TRUE(TakeSeen().empty()) << "nothing is dispatched; the messages wait in the queue";
    m_manager->ProcessMessages();

    const std::vector<std::string> seen = TakeSeen();
    // 81 is the code of Q and 27 the code of Escape.
    const std::vector<std::string> messages = {"keyboard 81 down 000", "keyboard 27 down 000",
                                               "keyboard " + std::to_string(kKeyShift) + " down 000",
                                               "keyboard " + std::to_string(kKeyF8) + " down 000"};
    std::vector<std::string> posted;
    // Keeps the posted messages in their order, so the comparison also shows that they arrive as
    // the keys were pressed.
    std::copy_if(seen.begin(), seen.end(), std::back_inserter(posted),
                 [](const std::string& s) { return s.rfind("keyboard", 0) == 0; });
    EXPECT_EQ(posted, messages);
    EXPECT_FALSE(AnyStartsWith(seen, "probe:key"));
    EXPECT_EQ(ModalStack(), "soldierpool") << "Escape closes nothing";
    EXPECT_FALSE(g_shiftHeld);
    EXPECT_FALSE(GetGameShell().autosaveRequested);
}

// --- during a battle ---

TEST_F(EngineMessageTest, DuringABattleOnlyKeyPressesArePostedAndEveryEventGoesToTheBattle)
{
    PushModals("soldierpool");
    m_manager->SetFocus(m_probe);
    battle.state = GroundCombatInterface::kStateRunning;
    // Shift starts as held and Control as free. The release and the press further down would flip
    // both if the flags were still updated during a battle.
    g_shiftHeld = true;
    TakeSeen();

    PressKey(kKeyEscape);
    EXPECT_EQ(ModalStack(), "soldierpool") << "Escape gets no special handling";
    const std::vector<std::string> escape = TakeSeen();
    EXPECT_TRUE(Contains(escape, "keyboard 27 down 000"));
    EXPECT_TRUE(Contains(escape, "probe:key 27"));
    // The battle hears of the event last, after the message and the windows.
    EXPECT_EQ(escape.back(), "battle:event " + std::to_string(kEventKeyDown));

    ReleaseKey(kKeyShift);
    PressKey(kKeyControl);
    PressKey(kKeyF8);
    EXPECT_TRUE(g_shiftHeld) << "the modifier flags keep their state";
    EXPECT_FALSE(g_controlHeld);
    EXPECT_FALSE(GetGameShell().autosaveRequested);
    const std::vector<std::string> keys = TakeSeen();
    EXPECT_FALSE(Contains(keys, "keyboard " + std::to_string(kKeyShift) + " up 000"))
        << "a release is not posted";
    EXPECT_TRUE(Contains(keys, "battle:event " + std::to_string(kEventKeyUp)));
    EXPECT_TRUE(Contains(keys, "keyboard " + std::to_string(kKeyControl) + " down 000"));

    Send(kEventMouseMove, 30, 40);
    m_manager->ProcessMessages();
    const std::vector<std::string> move = TakeSeen();
    EXPECT_FALSE(AnyStartsWith(move, "mousemove")) << "no mouse-move message";
    EXPECT_TRUE(Contains(move, "battle:event " + std::to_string(kEventMouseMove)));
    // The position is stored even though no message was posted for the move.
    EXPECT_EQ(GetGameShell().mousePositionX, 30);
    EXPECT_EQ(GetGameShell().mousePositionY, 40);
}

// --- the mouse ---

TEST_F(EngineMessageTest, AMouseMoveIsPostedStoredAndRestoresTheGameCursor)
{
    GameShell& shell = GetGameShell();
    Send(kEventMouseMove, 12, 34);
    m_manager->ProcessMessages();
    const std::vector<std::string> seen = TakeSeen();
    EXPECT_TRUE(Contains(seen, "mousemove 12,34"));
    EXPECT_TRUE(Contains(seen, "probe:move 12,34"));
    EXPECT_FALSE(AnyStartsWith(seen, "battle:")) << "no battle runs";
    EXPECT_EQ(shell.mousePositionX, 12);
    EXPECT_EQ(shell.mousePositionY, 34);
    // A cursor owner is identified by the create function of its class; after the move it is that
    // of the plain TWindow.
    EXPECT_EQ(shell.cursorOwner, TWindow::GetCreateFn());
}

TEST_F(EngineMessageTest, TheFirstPressRemovesTheDisclaimerAndReachesNoWindow)
{
    GameShell& shell = GetGameShell();
    auto* disclaimer = new NonUniformScaledImage;
    disclaimer->SetSize(kWidth, kHeight);
    // The image is known to the manager as a tracked window and to the shell by a pointer. The
    // press has to remove it from both.
    m_manager->AddTrackedWindow(disclaimer);
    shell.disclaimerImage = disclaimer;
    // The probe would take the press if it got there, so the empty log means that it did not.
    m_probe->handlesDown = true;

    Send(kEventLeftDown, 5, 5);
    EXPECT_EQ(shell.disclaimerImage, nullptr);
    EXPECT_FALSE(m_manager->RemoveTrackedWindow(disclaimer)) << "no longer tracked";
    EXPECT_TRUE(TakeSeen().empty()) << "no window saw the press and no click sounded";

    // The same press again now reaches the probe and sounds, so it was the disclaimer that used up
    // the first one.
    Send(kEventLeftDown, 5, 5);
    EXPECT_EQ(TakeSeen(), (std::vector<std::string>{"probe:down 5,5", "cue:Click"}));
}

// A window that marks every press on it invalid.
class RefusingWindow : public TProbeWindow
{
public:
    using TProbeWindow::TProbeWindow;
    bool OnMouseDown(const TPoint& point) override
    {
        // Set during the dispatch and read after it, when the sound is chosen. The base call still
        // records the press and reports it as handled.
        g_clickInvalid = true;
        return TProbeWindow::OnMouseDown(point);
    }
};

TEST_F(EngineMessageTest, AClickMarkedInvalidSoundsInvalid)
{
    // Added after the probe and covering one corner of it: a press at x 10 lands here, one at x
    // 100 goes to the probe.
    auto* refusing = Add(m_screen, new RefusingWindow("refusing", TRect(0, 0, 50, 50)));
    refusing->handlesDown = true;
    m_probe->handlesDown = true;
    struct ClickCase
    {
        int32_t x;
        const char* cue;
    };
    // The flag is cleared before each dispatch: a valid click after an invalid one sounds "Click".
    const ClickCase cases[] = {{10, "cue:Invalid"}, {100, "cue:Click"}, {10, "cue:Invalid"}};
    for (const ClickCase& item : cases)
    {
        Send(kEventLeftDown, item.x, 10);
        const std::vector<std::string> seen = TakeSeen();
        ASSERT_FALSE(seen.empty());
        // The sound is chosen after the windows have seen the press, so the cue is the last entry.
        EXPECT_EQ(seen.back(), item.cue) << item.x;
    }
    Send(kEventLeftUp, 10, 10);
    EXPECT_FALSE(AnyStartsWith(TakeSeen(), "cue:")) << "a release sounds nothing";
}

TEST_F(EngineMessageTest, AQuitEventEndsTheProgramWithCodeZero)
{
    // Emptied first, so that a quit message found below comes from this event.
    PlatformResetMessageQueue();
    Send(kEventQuit);
    bool quit = false;
    TPlatformMessage message;
    // Reads to the end of the queue, because the quit message need not be the first one.
    while (PlatformPeekMessage(&message))
    {
        if (message.message == kMsgQuit)
        {
            quit = true;
            // The quit message carries the program's exit code in wParam.
            EXPECT_EQ(message.wParam, 0u);
        }
    }
    EXPECT_TRUE(quit);
    // Leaves no message behind that a later test could read as its own.
    PlatformResetMessageQueue();
}

} // namespace
} // namespace EngineMessageTestFile
} // namespace Skarvelans
