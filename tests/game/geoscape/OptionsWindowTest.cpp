/*
 * Drives the options window through its Lua scripts and checks that three places agree: the
 * widgets shown, the live configuration with the sound manager's volumes, and the gameconfig.xml
 * written to a save folder. The fixture seeds known values before a window opens, because the
 * first display is compared with them. Tests then act through script handlers, row captures or
 * posted keyboard messages and read the results back by widget name from the top modal window. The
 * configuration, the save path and the capture flag are shared by the whole process, so TearDown
 * destroys the windows and then resets all three.
 */
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TPlatformEvent.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/TStringTable.h"
#include "engine/render/TTextGraphic.h"
#include "engine/sound/TSoundManager.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/HotkeyListItem.h"
#include "game/geoscape/MainMenu.h"
#include "game/geoscape/OptionsWindow.h"
#include "game/geoscape/WriteOptions.h"
#include "game/shell/KeyboardMessage.h"
#include "game/shell/ShellFlags.h"
#include "game/shell/SwitchScreen.h"
#include "game/widgets/ClearingTextEdit.h"
#include "game/widgets/ListControl.h"
#include "game/widgets/ProgressBar.h"
#include "game/widgets/ScalingText.h"
#include "game/widgets/TiledImage.h"
#include "tests/game/shell/ShellScriptFixture.h"
#include "tests/support/ScopedFileSizeLimit.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace Skarvelans
{
namespace OptionsWindowTestFile
{
namespace
{

using namespace KW50;

constexpr int32_t kKeyA = 'A';
constexpr int32_t kKeyP = 'P';

// Gives back the whole file byte for byte; binary mode keeps the line ends as they are on disk. A
// file that can't be opened reads as an empty string, so a caller that compares two files must
// rule out empty ones itself.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The options window on the shell with the bundled scripts and strings, a save folder of the test's own, a
// sound manager and a small hot-key table; the configuration is put back afterwards.
class OptionsWindowTest : public ShellScriptTest
{
protected:
    void SetUp() override
    {
        ShellScriptTest::SetUp();
        KW50::ScanFolder(RepositoryPath("assets/fonts").c_str(), "fonts/");
        AddFile("strings.xml", ReadWholeFile(RepositoryPath("assets/strings.xml").string()).value_or(""));
        ASSERT_TRUE(TPlatform::Get()->GetStringTable()->Load("strings.xml"));
        m_savedConfig = GetGameConfig();
        m_savedPath = TSettings::Get(kSavePathSetting, "");
        // From here on a write of the options lands in the test's temporary folder, where
        // PlayerFile looks for it.
        TSettings::Set(kSavePathSetting, m_saves.Path().c_str());
        // The platform deletes the sound manager with itself.
        if (!TSoundManager::GetInstance())
            new TSoundManager;
        GameConfig& config = GetGameConfig();
        config.mouseSpeed = 12;
        config.keySpeed = 4;
        config.customSoldierList = "Old Guard";
        config.allowFiringReservedTUs = true;
        config.showStatsIncrements = false;
        // Each entry pairs an action number with its binding, in which the key is followed by its
        // modifiers, Shift first. By the checks below, 0 is GEMapScrollUp, 8 GSSpeed1, 9 GSSpeed2
        // and 24 GCFireModePrimary, which therefore reads Shift + F.
        config.keyBindings = {{0, {kKeyUp}}, {8, {'1'}}, {9, {'2'}}, {12, {kKeyP}}, {24, {'F', true}}};
        // Chosen to show the rounding on a slider of whole tenths: 0.44 gives 4.4 and falls to 4,
        // 0.25 gives 2.5 and goes up to 3.
        SetVolumes(0.44f, 0.25f);
    }
    void TearDown() override
    {
        // Pops just the two modals named here; a test that opens another one, such as the pause
        // menu, must pop it itself or the loop stops there.
        while (TopModal() == "options" || TopModal() == "mainmenu")
            m_manager->PopModal();
        m_manager->DestroyPending();
        GetGameConfig() = m_savedConfig;
        TSettings::Set(kSavePathSetting, m_savedPath);
        g_keyCaptureFlag = false;
        ShellScriptTest::TearDown();
    }

    // Music is sound group 2, while effects take groups 0 and 1, which carry the same level
    // because one slider stands for both.
    static void SetVolumes(float music, float effects)
    {
        TSoundManager* sound = TSoundManager::GetInstance();
        sound->SetVolume(2, music);
        sound->SetVolume(0, effects);
        sound->SetVolume(1, effects);
    }
    void OpenInGame() { Lua("DoModal('scripts/optionswindow.lua')"); }
    // Null when the top modal has no such widget or the widget is of another type; the same holds
    // for Row, while Text and KeyText answer with a marker string.
    ProgressBar* Slider(const char* name) const { return dynamic_cast<ProgressBar*>(FindInTopModal(name)); }
    std::string Text(const char* name) const
    {
        auto* text = dynamic_cast<TText*>(FindInTopModal(name));
        return text ? text->GetText().CStr() : "<none>";
    }
    HotkeyListItem* Row(const char* name) const { return dynamic_cast<HotkeyListItem*>(FindInTopModal(name)); }
    static std::string KeyText(const HotkeyListItem& row)
    {
        auto* text = dynamic_cast<TText*>(row.FindChild("keyName", 1));
        return text ? text->GetText().CStr() : "<none>";
    }
    // Posts one key message and processes the queue at once, so the effect can be checked on
    // return. Mind the order of the flags: the message takes ctrl before shift, this helper takes
    // shift first.
    void Press(int32_t key, bool shift = false, bool ctrl = false, bool alt = false)
    {
        m_manager->PostMessage(new KeyboardMessage(key, true, ctrl, shift, alt));
        m_manager->ProcessMessages();
    }
    std::string PlayerFile() const { return ReadText(m_saves.Path() + "/gameconfig.xml"); }

    TempFolder m_saves;
    GameConfig m_savedConfig;
    str m_savedPath;
};

TEST_F(OptionsWindowTest, TheWindowShowsTheSettingsAndListsTheHotKeysByCategory)
{
    OpenInGame();
    ASSERT_EQ(TopModal(), "options");
    const struct
    {
        const char* slider;
        const char* label;
        int32_t value;
    } shown[] = {{"mousesens", "v1", 12}, {"keysens", "v2", 4}, {"musicvol", "v3", 4}, {"sfxvol", "v4", 3}};
    for (const auto& s : shown)
    {
        ASSERT_NE(Slider(s.slider), nullptr) << s.slider;
        EXPECT_EQ(Slider(s.slider)->GetValue(), s.value) << s.slider << ": 0.44 shows 4, 0.25 shows 3";
        EXPECT_EQ(Text(s.label), std::to_string(s.value)) << s.label;
    }
    EXPECT_EQ(Text("customsoldiers"), "Old Guard");
    EXPECT_TRUE(dynamic_cast<TButton*>(FindInTopModal("TuReserveToggle"))->IsToggled());
    EXPECT_FALSE(dynamic_cast<TButton*>(FindInTopModal("StatsIncrementsToggle"))->IsToggled());

    // A header before each category's first row, in the table's order (the list keeps its newest row
    // first).
    auto* list = dynamic_cast<ListControl*>(FindInTopModal("hotkeylist"));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> rows;
    std::vector<std::string> headers;
    // Inserting at the front turns the list's order round. A header is a scaling text named after
    // its category code, so it lands in rows between the keys, while its displayed words are also
    // collected in headers.
    for (TWindow* child : list->GetChildren())
    {
        if (child->IsKindOf(HotkeyListItem::GetCreateFn()) || child->IsKindOf(ScalingText::GetCreateFn()))
            rows.insert(rows.begin(), child->GetName().CStr());
        if (child->IsKindOf(ScalingText::GetCreateFn()))
            headers.insert(headers.begin(), static_cast<TText*>(child)->GetText().CStr());
    }
    // Actions 0, 8, 9, 12 and 24 come out in rising order, with a header where the category
    // changes: GSSpeed2 follows GSSpeed1 without one.
    const std::vector<std::string> expected = {"GE", "GEMapScrollUp", "GS", "GSSpeed1", "GSSpeed2",
                                               "AC", "ACPause",       "GC", "GCFireModePrimary"};
    EXPECT_EQ(rows, expected);
    // Each category reads differently: the map's keys are not headed like the geoscape's other keys.
    ASSERT_EQ(headers.size(), 4u);
    for (size_t i = 0; i < headers.size(); ++i)
        for (size_t j = i + 1; j < headers.size(); ++j)
            EXPECT_NE(headers[i], headers[j]);
    ASSERT_NE(Row("GCFireModePrimary"), nullptr);
    EXPECT_EQ(KeyText(*Row("GCFireModePrimary")), "Shift + F");
    EXPECT_EQ(KeyText(*Row("GEMapScrollUp")), "Up");
}

// Both option windows stand over dark pictures: the hot-key rows are light in each.
TEST_F(OptionsWindowTest, HotKeyRowsAreWhiteInTheMainMenuAndInTheGame)
{
    const struct
    {
        bool mainMenu;
        TColor colour;
    } cases[] = {{true, TColor(1.0f, 1.0f, 1.0f, 1.0f)}, {false, TColor(1.0f, 1.0f, 1.0f, 1.0f)}};
    for (const auto& c : cases)
    {
        if (c.mainMenu)
        {
            Lua("DoModal('scripts/mainmenu.lua')");
            Lua("OnOptions()");
        }
        else
            OpenInGame();
        HotkeyListItem* row = Row("GSSpeed1");
        ASSERT_NE(row, nullptr) << c.mainMenu;
        auto* keyText = dynamic_cast<TText*>(row->FindChild("keyName", 1));
        ASSERT_TRUE(keyText && keyText->GetGraphic());
        const TColor colour = keyText->GetGraphic()->GetColor();
        EXPECT_EQ(colour.r, c.colour.r) << c.mainMenu;
        EXPECT_EQ(colour.g, c.colour.g) << c.mainMenu;
        EXPECT_EQ(colour.b, c.colour.b) << c.mainMenu;
        m_manager->PopModal();
        m_manager->DestroyPending();
    }
}

// Both option windows stand on a framed panel of their own size: the texts never stand on the bare picture
// under the window.
TEST_F(OptionsWindowTest, BothOptionWindowsStandOnTheirPanel)
{
    for (const bool mainMenu : {true, false})
    {
        if (mainMenu)
        {
            Lua("DoModal('scripts/mainmenu.lua')");
            Lua("OnOptions()");
        }
        else
            OpenInGame();
        TWindow* window = FindInTopModal("optionswindow");
        TWindow* panel = FindInTopModal("optionspanel");
        ASSERT_TRUE(window && panel) << mainMenu;
        EXPECT_TRUE(panel->IsKindOf(TiledImage::GetCreateFn())) << mainMenu;
        EXPECT_EQ(panel->GetParent(), window) << mainMenu;
        EXPECT_EQ(panel->GetWidth(), window->GetWidth()) << mainMenu;
        EXPECT_EQ(panel->GetHeight(), window->GetHeight()) << mainMenu;
        m_manager->PopModal();
        m_manager->DestroyPending();
    }
}

// In a campaign the pause menu opens the options above itself; Escape goes back to the pause menu.
TEST_F(OptionsWindowTest, ThePauseMenuOpensTheOptions)
{
    Lua("DoModal('scripts/pausemenu.lua')");
    ASSERT_EQ(TopModal(), "pausemenu");
    auto* options = dynamic_cast<KW50::TButton*>(FindInTopModal("options"));
    ASSERT_NE(options, nullptr);
    options->Click();
    m_manager->ProcessMessages();
    EXPECT_EQ(TopModal(), "options");
    EXPECT_NE(Row("GSSpeed1"), nullptr);
    // Closes the options without a key event; the pause menu beneath must survive and be on top
    // again.
    SwitchScreen();
    m_manager->DestroyPending();
    EXPECT_EQ(TopModal(), "pausemenu");
    // TearDown's loop does not pop a modal of this name, so it is closed here.
    m_manager->PopModal();
    m_manager->DestroyPending();
}

TEST_F(OptionsWindowTest, SlidersSwitchesAndTheListNameChangeTheSettingsAndWriteThePlayersFile)
{
    OpenInGame();
    // The script's handler is called by hand with the slider's index: 3 for effects, 0 for mouse
    // speed. The 7 becomes 7 / 10 = 0.7 in both effect groups and stands in the file with six
    // decimals.
    Slider("sfxvol")->SetValue(7);
    Lua("OnSliderChange(3)");
    TSoundManager* sound = TSoundManager::GetInstance();
    EXPECT_FLOAT_EQ(sound->GetVolume(0), 0.7f);
    EXPECT_FLOAT_EQ(sound->GetVolume(1), 0.7f);
    EXPECT_EQ(Text("v4"), "7");
    std::string file = PlayerFile();
    EXPECT_NE(file.find("<Volume group=\"0\" value=\"0.700000\" />"), std::string::npos) << file;
    EXPECT_NE(file.find("<Volume group=\"1\" value=\"0.700000\" />"), std::string::npos) << file;

    Slider("mousesens")->SetValue(17);
    Lua("OnSliderChange(0)");
    Lua("ToggleTuReserve()");
    Lua("ToggleStatsIncrements()");
    auto* edit = dynamic_cast<ClearingTextEdit*>(FindInTopModal("customsoldiers"));
    ASSERT_NE(edit, nullptr);
    // Hands the new name straight to the window as the listener for text changes; nothing is typed
    // into the edit control, whose lookup above proves that it exists.
    static_cast<ClearingTextEdit::OnChangeListener*>(dynamic_cast<OptionsWindow*>(FindInTopModal("optionswindow")))
        ->OnTextChanged("Night Watch");
    const GameConfig& config = GetGameConfig();
    EXPECT_EQ(config.mouseSpeed, 17);
    EXPECT_FALSE(config.allowFiringReservedTUs);
    EXPECT_TRUE(config.showStatsIncrements);
    EXPECT_EQ(config.customSoldierList, "Night Watch");
    file = PlayerFile();
    EXPECT_NE(file.find("<mouseSpeed value=\"17\" />"), std::string::npos) << file;
    EXPECT_NE(file.find("<customSoldierList value=\"Night Watch\" />"), std::string::npos) << file;
    EXPECT_NE(file.find("<allowFiringReservedTUs value=\"false\" />"), std::string::npos) << file;
}

TEST_F(OptionsWindowTest, ACaptureTakesTheNextPrintableKeyWithItsModifiersAndEscapeUnbinds)
{
    OpenInGame();
    HotkeyListItem* speed1 = Row("GSSpeed1");
    HotkeyListItem* speed2 = Row("GSSpeed2");
    ASSERT_TRUE(speed1 && speed2);

    // Another row's capture ends the running one unchanged.
    speed2->StartListening();
    speed1->StartListening();
    EXPECT_EQ(KeyText(*speed2), "2");
    EXPECT_EQ(KeyText(*speed1), "???");
    // The listening row is known to the class as a whole and not per row, so starting one row can
    // end another's capture.
    EXPECT_EQ(HotkeyListItem::GetListeningRow(), speed1);

    // The presses run one after another against a single capture. A lone modifier or a nameless
    // key leaves it running; A with Shift ends it, stores key and modifier together and lowers the
    // flag.
    const struct
    {
        int32_t key;
        bool shift;
        const char* shown;
        bool capturing;
    } presses[] = {
        {kKeyShift, true, "???", true},
        {kKeyControl, false, "???", true},
        {-50, false, "???", true}, // a key without a name
        {kKeyA, true, "Shift + A", false},
    };
    for (const auto& p : presses)
    {
        Press(p.key, p.shift);
        EXPECT_EQ(KeyText(*speed1), p.shown) << p.key;
        EXPECT_EQ(g_keyCaptureFlag, p.capturing) << p.key;
    }
    EXPECT_EQ(GetHotkeyBinding(GetGameConfig().keyBindings, 8), (HotkeyBinding{kKeyA, true, false, false}));
    EXPECT_NE(PlayerFile().find("<KeyMapping function=\"GSSpeed1\" key=\"A\" shift=\"true\" />"),
              std::string::npos)
        << PlayerFile();

    // The same key on a second action is taken as it is.
    speed2->StartListening();
    // Actions 8 and 9 now share Shift + A: no conflict is raised and the first keeps its binding.
    Press(kKeyA, true);
    EXPECT_EQ(GetHotkeyBinding(GetGameConfig().keyBindings, 9), (HotkeyBinding{kKeyA, true, false, false}));
    EXPECT_EQ(GetHotkeyBinding(GetGameConfig().keyBindings, 8), (HotkeyBinding{kKeyA, true, false, false}));

    speed1->StartListening();
    // Escape is not bound as a key here. It empties the binding, and the file keeps the entry with
    // an empty key and no modifier attributes.
    Press(kKeyEscape);
    EXPECT_EQ(GetHotkeyBinding(GetGameConfig().keyBindings, 8), HotkeyBinding{});
    EXPECT_NE(PlayerFile().find("<KeyMapping function=\"GSSpeed1\" key=\"\" />"), std::string::npos)
        << PlayerFile();
    EXPECT_FALSE(g_keyCaptureFlag);
}

TEST_F(OptionsWindowTest, ClosingTheWindowDuringACaptureGivesTheKeyboardBack)
{
    OpenInGame();
    Row("GSSpeed1")->StartListening();
    ASSERT_TRUE(g_keyCaptureFlag);
    // The row is destroyed in the middle of its capture. Were the flag or the listening row left
    // set, later keys would be meant for a window that no longer exists.
    m_manager->PopModal();
    m_manager->DestroyPending();
    EXPECT_FALSE(g_keyCaptureFlag);
    EXPECT_EQ(HotkeyListItem::GetListeningRow(), nullptr);
    Press(kKeyA);
    EXPECT_EQ(GetHotkeyBinding(GetGameConfig().keyBindings, 8), (HotkeyBinding{'1'}));
}

TEST_F(OptionsWindowTest, TheWrittenFileHoldsTheOptionsInTheirOrderAndAFailedWriteKeepsTheOldFile)
{
    GameConfig& config = GetGameConfig();
    config.mouseSpeed = 7;
    config.keySpeed = 5;
    config.customSoldierList = "Squad";
    // Covers several forms a binding takes in the file: a bare key, one modifier, all three
    // modifiers, and no key at all for action 65.
    config.keyBindings = {{0, {kKeyUp}}, {8, {'1', false, true, false}}, {19, {kKeyF1, true, true, true}}, {65, {}}};
    SetVolumes(0.5f, 0.25f);
    ASSERT_TRUE(WriteOptions());
    const std::string golden = ReadText(RepositoryPath("tests/data/options/gameconfig.xml").string());
    // ReadText gives an empty string for a missing file, so without this check two missing files
    // would compare equal.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(PlayerFile(), golden);

    // Makes the next contents differ from the golden file, so the last comparison can tell an
    // untouched file from a rewritten one.
    config.mouseSpeed = 3;
    {
        // The limit lasts as long as this block, and the write that runs into it must report
        // false. Since the old file has to survive whole, a writer must not truncate it before the
        // new contents are complete.
        ScopedFileSizeLimit limit(16);
        EXPECT_FALSE(WriteOptions());
    }
    EXPECT_EQ(PlayerFile(), golden);
}

} // namespace
} // namespace OptionsWindowTestFile
} // namespace Skarvelans
