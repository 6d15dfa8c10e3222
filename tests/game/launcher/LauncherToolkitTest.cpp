#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TSettings.h"
#include "game/launcher/LauncherData.h"
#include "game/launcher/LauncherSettings.h"
#include "game/launcher/LauncherToolkit.h"
#include "game/launcher/NewsFeed.h"
#include "game/launcher/VaskLauncherDialog.h"
#include "game/launcher/VaskMods.h"
#include "platform/PlatformDisplay.h"
#include "tests/game/campaign/CampaignTestSupport.h"
#include "tests/game/launcher/TestZip.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/html/htmlwin.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace Skarvelans
{
namespace LauncherToolkitTestFile
{
namespace
{

using namespace KW50;

// The toolkit's tests need a display a person could see; CTest runs them on a virtual X server of their own.
constexpr const char* kNeedsDisplay = "the launcher toolkit needs an X display (CTest gives it one with xvfb-run)";

// A comma-decimal locale made for the test into a temporary folder named by LOCPATH, and chosen through
// LC_ALL, so that a toolkit that takes the user's locale would take it.
class CommaDecimalEnvironment
{
public:
    CommaDecimalEnvironment()
    {
        const std::string command =
            "localedef -c -i de_DE -f UTF-8 '" + m_folder.Path() + "/de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) == -1)
            return;
        m_path = std::make_unique<ScopedEnvironment>("LOCPATH", m_folder.Path());
        m_all = std::make_unique<ScopedEnvironment>("LC_ALL", std::string("de_DE.UTF-8"));
        // The user's locale, as a toolkit that takes it would: its numbers have a decimal comma.
        if (std::setlocale(LC_NUMERIC, ""))
            m_ready = *std::localeconv()->decimal_point == ',';
        std::setlocale(LC_NUMERIC, "C");
    }
    bool Ready() const { return m_ready; }

private:
    TempFolder m_folder;
    std::unique_ptr<ScopedEnvironment> m_path;
    std::unique_ptr<ScopedEnvironment> m_all;
    bool m_ready = false;
};

void ExpectNumbersReadWithADecimalPoint(const char* when)
{
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C") << when;
    EXPECT_EQ(std::strtod("0.5", nullptr), 0.5) << when;
    lua_State* lua = luaL_newstate();
    luaL_openlibs(lua);
    ASSERT_EQ(luaL_dostring(lua, "return tonumber(\"0.5\")"), 0) << when;
    EXPECT_EQ(lua_tonumber(lua, -1), 0.5) << when;
    lua_close(lua);
}

// Answers every modal dialog at once instead of a person: message boxes with the answer given (OK where
// there is no choice), the folder choice with the folder given; every message is written down.
class AnsweringHook : public wxModalDialogHook
{
public:
    std::vector<std::string> messages;
    int answer = wxID_YES;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialog*>(dialog))
        {
            messages.push_back(box->GetMessage().utf8_string());
            return (box->GetMessageDialogStyle() & wxYES_NO) ? answer : wxID_OK;
        }
        if (auto* folderDialog = dynamic_cast<wxDirDialog*>(dialog))
        {
            messages.push_back(folderDialog->GetMessage().utf8_string());
            return wxID_CANCEL;
        }
        // The launcher dialog itself runs its modal loop.
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

class LauncherToolkitTest : public ModWorldTest
{
protected:
    template <typename T>
    T* Find(const char* name)
    {
        return dynamic_cast<T*>(wxWindow::FindWindowByName(name, m_dialog.get()));
    }

    static void Send(wxWindow* control, wxEventType type)
    {
        ASSERT_NE(control, nullptr);
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        control->ProcessWindowEvent(event);
    }
    void Click(const char* name) { Send(Find<wxWindow>(name), wxEVT_BUTTON); }
    void SetRunInWindow(bool windowed)
    {
        Find<wxCheckBox>("runInWindow")->SetValue(windowed);
        Send(Find<wxWindow>("runInWindow"), wxEVT_CHECKBOX);
    }
    void ClickLink(const wxString& target)
    {
        auto* html = Find<wxHtmlWindow>("htmlWindow");
        wxHtmlLinkEvent event(html->GetId(), wxHtmlLinkInfo(target));
        event.SetEventObject(html);
        html->ProcessWindowEvent(event);
    }
    wxString ModeSelection() { return Find<wxChoice>("modeChoice")->GetStringSelection(); }
    size_t ModeCount() { return Find<wxChoice>("modeChoice")->GetCount(); }
    std::string NewsText() { return Find<wxHtmlWindow>("htmlWindow")->ToText().utf8_string(); }

    std::unique_ptr<VaskLauncherDialog> m_dialog;
};

// The toolkit starts once in a process (its display connection is closed for good by the cleanup), so
// one test covers its start, the dialog and its cleanup: under a comma-decimal locale the numbers keep
// their decimal point throughout, and the dialog's handlers fill, change and hand back the launcher's
// record.
TEST_F(LauncherToolkitTest, TheDialogDrivesTheRecordWhileNumbersKeepTheirDecimalPoint)
{
    if (!PlatformHasVisibleDisplay())
        GTEST_SKIP() << kNeedsDisplay;
    CommaDecimalEnvironment environment;
    EXPECT_TRUE(environment.Ready()) << "localedef could not make de_DE.UTF-8 (tools/install-deps installs locales)";
    m_world.Write("assets/mods/alpha/modinfo.xml", "<mod/>");
    WriteTestZip(m_world / "beta.zip", {{"modinfo.xml", "<mod/>"}});
    LoopbackHttpServer server;
    server.SetAnswer({200, "<rss><channel><item><title>Patch notes</title><link>https://example.org/p</link>"
                           "<pubDate>Fri, 03 May 2024 10:00:00 GMT</pubDate><description>Out now</description>"
                           "</item></channel></rss>"});
    TSettings::Set(kNewsFeedSetting, server.Url("/feed").c_str());
    TDisplayModeList modes;
    for (const TDisplayMode& mode :
         std::initializer_list<TDisplayMode>{{1024, 768, 32}, {1280, 800, 32}, {1280, 1024, 32}, {1920, 1080, 32}})
        modes.Add(new TDisplayMode(mode));
    LauncherSettings settings = DefaultLauncherSettings(modes);
    settings.resolution = "1280x1024";
    settings.activeMod = "alpha";
    LauncherData data = MakeLauncherData(settings, modes);

    ASSERT_TRUE(StartLauncherToolkit());
    ExpectNumbersReadWithADecimalPoint("after the start");
    AnsweringHook hook;
    hook.Register();
    m_dialog = std::make_unique<VaskLauncherDialog>(data);
    // CTest's virtual display is 800 rows high, as many a laptop's: with a title bar the dialog stays on it
    // whole, whichever panel it shows, so that its play button can be reached.
    const auto fitsTheDisplay = [this](const char* panel)
    {
        const int frame = std::max(m_dialog->GetSize().y - m_dialog->GetClientSize().y, 40);
        EXPECT_LE(m_dialog->GetSize().y + frame, wxDisplay(0u).GetClientArea().height) << panel;
    };
    fitsTheDisplay("main");

    // Windowed: the usual window sizes that fit the 1920 x 1080 display with a title bar (up to 1600 x 900),
    // the stored size among them; full screen: the display's modes. The caption says which size the choice
    // means.
    EXPECT_EQ(ModeCount(), 9u);
    EXPECT_EQ(ModeSelection(), "1280x1024");
    EXPECT_EQ(Find<wxStaticText>("modeCaption")->GetLabel(), "Window Size");
    SetRunInWindow(false);
    EXPECT_EQ(ModeCount(), 4u);
    EXPECT_EQ(ModeSelection(), "1280x1024");
    EXPECT_EQ(Find<wxStaticText>("modeCaption")->GetLabel(), "Screen Resolution (full screen)");
    EXPECT_NE(Find<wxChoice>("modeChoice")->GetToolTipText().Find("whole desktop"), wxNOT_FOUND);
    SetRunInWindow(true);
    EXPECT_EQ(ModeSelection(), "1280x1024");
    EXPECT_TRUE(Find<wxCheckBox>("statTracking")->GetValue());
    EXPECT_FALSE(Find<wxCheckBox>("statTracking")->IsShown());
    EXPECT_FALSE(Find<wxButton>("forumsButton")->IsEnabled());

    // The news area shows the feed; with an address nobody answers, "Try again" brings the unavailable page
    // back; without an address the news that ship with the game show, never the unavailable page.
    EXPECT_NE(NewsText().find("Patch notes"), std::string::npos) << NewsText();
    TSettings::Set(kNewsFeedSetting, "http://127.0.0.1:1/feed");
    ClickLink(kNewsRefreshLink);
    EXPECT_NE(NewsText().find("Skarvelans news unavailable!"), std::string::npos) << NewsText();
    TSettings::Set(kNewsFeedSetting, "");
    ClickLink(kNewsRefreshLink);
    EXPECT_EQ(NewsText().find("unavailable"), std::string::npos) << NewsText();
    EXPECT_NE(NewsText().find("Skarvelans"), std::string::npos) << NewsText();

    // The panels take the main panel's place and give it back.
    Click("moddingToolsButton");
    EXPECT_TRUE(Find<wxWindow>("modsPanel")->IsShown());
    fitsTheDisplay("mods");
    EXPECT_FALSE(Find<wxWindow>("mainPanel")->IsShown());
    Click("modsBackButton");
    Click("extrasButton");
    EXPECT_TRUE(Find<wxWindow>("extrasPanel")->IsShown());
    fitsTheDisplay("extras");
    Click("extrasBackButton");
    EXPECT_TRUE(Find<wxWindow>("mainPanel")->IsShown());
    EXPECT_FALSE(Find<wxWindow>("extrasPanel")->IsShown());

    // The mod panel: the stored mod is selected; an install selects the new one, a repeated one asks first.
    auto* mods = Find<VaskMods>("modsPanel");
    auto* modChoice = Find<wxChoice>("modChoice");
    ASSERT_NE(mods, nullptr);
    EXPECT_EQ(modChoice->GetStringSelection(), "alpha");
    mods->InstallMod(wxString::FromUTF8((m_world / "beta.zip").c_str()));
    EXPECT_EQ(hook.messages, std::vector<std::string>{"Mod succesfully installed!"});
    EXPECT_EQ(data.activeMod, "beta");
    EXPECT_TRUE(data.modsChanged);
    hook.messages.clear();
    hook.answer = wxID_NO;
    mods->InstallMod(wxString::FromUTF8((m_world / "beta.zip").c_str()));
    ASSERT_EQ(hook.messages.size(), 1u);
    EXPECT_EQ(hook.messages[0], "A mod named \"beta\" is already installed.\nWould you like to overwrite it?");
    hook.messages.clear();
    hook.answer = wxID_YES;
    mods->InstallMod(wxString::FromUTF8((m_world / "beta.zip").c_str()));
    EXPECT_EQ(hook.messages,
              (std::vector<std::string>{"A mod named \"beta\" is already installed.\nWould you like to overwrite it?",
                                        "Mod removed!", "Mod succesfully installed!"}));
    EXPECT_EQ(modChoice->GetCount(), 3u);
    // A refused archive says why.
    hook.messages.clear();
    WriteTestZip(m_world / "plain.zip", {{"strings.xml", "<strings/>"}});
    mods->InstallMod(wxString::FromUTF8((m_world / "plain.zip").c_str()));
    EXPECT_EQ(hook.messages, std::vector<std::string>{"Error: File is not a mod file.\n\nThe installer found that "
                                                      "it has no modinfo.xml at its top."});
    EXPECT_EQ(modChoice->GetCount(), 3u);

    // Deleting the chosen mod leaves "No MOD" chosen.
    hook.messages.clear();
    Click("deleteModButton");
    EXPECT_EQ(hook.messages, std::vector<std::string>{"Mod removed!"});
    EXPECT_EQ(data.activeMod, kNoMod);
    EXPECT_EQ(modChoice->FindString("beta"), wxNOT_FOUND);
    EXPECT_FALSE(std::filesystem::exists(m_world / "assets/mods/beta"));
    EXPECT_FALSE(Find<wxButton>("deleteModButton")->IsEnabled());
    // No editor ships: both buttons are disabled and say why.
    for (const char* editor : {"levelEditorButton", "submapEditorButton"})
    {
        EXPECT_FALSE(Find<wxButton>(editor)->IsEnabled()) << editor;
        EXPECT_NE(Find<wxButton>(editor)->GetToolTipText().Find("not included"), wxNOT_FOUND) << editor;
    }

    // A cancelled folder choice changes nothing; a chosen folder becomes the save folder.
    hook.messages.clear();
    const wxString savePath = data.savePath;
    Click("saveLocationButton");
    EXPECT_EQ(hook.messages, std::vector<std::string>{"Choose savegames location"});
    EXPECT_EQ(data.savePath, savePath);
    const wxString chosen = wxString::FromUTF8(m_world.MakeFolder("chosen saves").c_str());
    m_dialog->SetSaveLocation(chosen);
    EXPECT_EQ(data.savePath, chosen + "/");

    // Play closes the modal dialog with the choices in the record.
    m_dialog->CallAfter([this] { Click("playButton"); });
    EXPECT_EQ(m_dialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(data.started);
    EXPECT_TRUE(data.windowed);
    EXPECT_TRUE(data.statTrackingDisabled);
    EXPECT_EQ(data.resolution, "1280x1024");

    m_dialog.reset();
    hook.Unregister();
    StopLauncherToolkit();
    ExpectNumbersReadWithADecimalPoint("after the cleanup");
}

} // namespace
} // namespace LauncherToolkitTestFile
} // namespace Skarvelans
