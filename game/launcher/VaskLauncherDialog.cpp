/*
 * Runs the launcher dialog over a LauncherData record held by reference: the constructor fills the
 * widgets from it, and OnPlay writes the final choices back before closing. The main, extras and
 * mods panels take turns in one place of the grid, where ShowPanel swaps them. The movie follows
 * its own path: SetupMovie loads it, the loaded event starts it in place of the picture, and the
 * stop and finished events start it again.
 */
#include "game/launcher/VaskLauncherDialog.h"

#include "engine/foundation/TSettings.h"
#include "engine/foundation/Version.h"
#include "game/launcher/LauncherData.h"
#include "game/launcher/LauncherLinks.h"
#include "game/launcher/NewsFeed.h"
#include "game/launcher/VaskExtras.h"
#include "game/launcher/VaskMods.h"
#include "game/shell/ShellFlags.h"
#include "platform/ProgramFolder.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dirdlg.h>
#include <wx/gbsizer.h>
#include <wx/html/htmlwin.h>
#include <wx/mediactrl.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr const char* kManualFile = "SkarvelansManual.pdf";
constexpr const char* kQuickStartFile = "SkarvelansQuickStart.pdf";
constexpr const char* kMovieFile = "assets/launcher/movie.avi";
const wxSize kMovieSize(650, 500);
constexpr const char* kSaveFolderMessage = "Choose savegames location";
constexpr const char* kWindowSizeCaption = "Window Size";
constexpr const char* kWindowSizeTip = "The size of the game's window.";
constexpr const char* kFullScreenCaption = "Screen Resolution (full screen)";
constexpr const char* kFullScreenTip =
    "Full screen always covers the whole desktop: the game is laid out at this resolution and stretched to "
    "fill the desktop. Choose the desktop's own resolution for the sharpest picture.";

} // namespace

VaskLauncherDialog::VaskLauncherDialog(LauncherData& data) : LauncherDialog(nullptr), m_data(data)
{
    // ShowPanel replaces whatever this field names, so it must be set before the first swap.
    m_shownPanel = m_mainPanel;
    m_versionText->SetLabel(ToToolkitText(str("Version ") + GetVersionText()));
    // Called directly because SetValue on a checkbox sends no event, so OnRunInWindow does not
    // fill the list here.
    ShowModes(m_data.windowed);
    m_runInWindow->SetValue(m_data.windowed);
    // The stored value is always "declined": the box is ticked and hidden.
    m_statTracking->SetValue(m_data.statTrackingDisabled);
    m_statTracking->SetValue(true);
    m_statTracking->Hide();
    m_forumsButton->Enable(!TSettings::Get(kForumsSetting, "").IsEmpty());

    m_extras = new VaskExtras(this, *this);
    m_extras->Hide();
    m_mods = new VaskMods(this, *this, m_data);
    m_mods->Hide();
    m_mods->FillModList();
    m_mods->SelectMod(m_data.activeMod);

    // With a feed address the request runs inside the constructor, which waits until it has ended.
    LoadNewsFeed();
    if (!g_noVideo)
        SetupMovie();
    Layout();
}

VaskLauncherDialog::~VaskLauncherDialog()
{
    // The movie's events must not reach a dialog that is half destroyed.
    ConnectMovie(false);
}

// Unbind finds a handler by the same event, method and object that Bind was given, so the two
// halves must list the same three pairs. Without a movie there is nothing to do, which lets the
// destructor call this in any case.
void VaskLauncherDialog::ConnectMovie(bool connect)
{
    if (!m_movie)
        return;
    if (connect)
    {
        m_movie->Bind(wxEVT_MEDIA_LOADED, &VaskLauncherDialog::OnMovieLoaded, this);
        m_movie->Bind(wxEVT_MEDIA_STOP, &VaskLauncherDialog::OnMovieEnded, this);
        m_movie->Bind(wxEVT_MEDIA_FINISHED, &VaskLauncherDialog::OnMovieEnded, this);
        return;
    }
    m_movie->Unbind(wxEVT_MEDIA_LOADED, &VaskLauncherDialog::OnMovieLoaded, this);
    m_movie->Unbind(wxEVT_MEDIA_STOP, &VaskLauncherDialog::OnMovieEnded, this);
    m_movie->Unbind(wxEVT_MEDIA_FINISHED, &VaskLauncherDialog::OnMovieEnded, this);
}

void VaskLauncherDialog::ShowPanel(wxWindow* panel)
{
    if (!panel || panel == m_shownPanel)
        return;
    // The new panel takes over the old one's place in the grid. The old one is only hidden, not
    // destroyed, so it can be swapped in again later.
    m_gridSizer->Replace(m_shownPanel, panel);
    m_shownPanel->Hide();
    panel->Show();
    m_shownPanel = panel;
    Layout();
    // The panels may differ in size, so the dialog is fitted to the new one before FitToDisplay
    // runs.
    GetSizer()->Fit(this);
    FitToDisplay();
}

// Answers the index of the first entry equal to the record's resolution, or -1. The comparison
// uses the record and not the entry selected before, because Clear has already dropped that
// selection.
int VaskLauncherDialog::FillModeChoice(const std::vector<wxString>& modes)
{
    m_modeChoice->Clear();
    int index = -1;
    for (size_t i = 0; i < modes.size(); ++i)
    {
        m_modeChoice->Append(modes[i]);
        if (index < 0 && modes[i] == m_data.resolution)
            index = static_cast<int>(i);
    }
    return index;
}

void VaskLauncherDialog::ShowModes(bool windowed)
{
    // Which size the choice means: a window's own size, or the size the game is laid out at and then
    // stretched to fill the desktop with.
    m_modeCaption->SetLabel(windowed ? kWindowSizeCaption : kFullScreenCaption);
    m_modeChoice->SetToolTip(windowed ? kWindowSizeTip : kFullScreenTip);
    const int index = FillModeChoice(windowed ? m_data.windowSizes : m_data.allModes);
    const int count = static_cast<int>(m_modeChoice->GetCount());
    // Without a match the last entry is selected: index 4 in a list of five. An empty list is left
    // without a selection.
    if (count > 0)
        m_modeChoice->SetSelection(index >= 0 ? index : count - 1);
}

void VaskLauncherDialog::LoadNewsFeed()
{
    // The fetch below does not return until it is done, so this page is set first and stays until
    // the new text replaces it.
    m_htmlWindow->SetPage(kNewsUnavailablePage);
    m_htmlWindow->SetPage(ToToolkitText(MakeNewsPage(TSettings::Get(kNewsFeedSetting, ""))));
}

void VaskLauncherDialog::OnLinkClicked(wxHtmlLinkEvent& event)
{
    const wxString target = event.GetLinkInfo().GetHref();
    if (target == kNewsRefreshLink)
        LoadNewsFeed();
    else
        OpenLink(FromToolkitText(target));
}

void VaskLauncherDialog::OnManual(wxCommandEvent&)
{
    // The folder and the file name are joined without a separator, so the folder's text has to end
    // in one.
    OpenDocument(str(GetProgramFolder().c_str()) + kManualFile);
}

void VaskLauncherDialog::OnQuickStart(wxCommandEvent&)
{
    OpenDocument(str(GetProgramFolder().c_str()) + kQuickStartFile);
}

void VaskLauncherDialog::OnCommunityForums(wxCommandEvent&)
{
    OpenLink(TSettings::Get(kForumsSetting, ""));
}

void VaskLauncherDialog::OnModdingTools(wxCommandEvent&)
{
    ShowPanel(m_mods);
}

void VaskLauncherDialog::OnExtras(wxCommandEvent&)
{
    ShowPanel(m_extras);
}

void VaskLauncherDialog::OnSaveLocation(wxCommandEvent&)
{
    wxDirDialog dialog(this, kSaveFolderMessage, m_data.savePath, wxDD_DEFAULT_STYLE, wxDefaultPosition,
                       wxDefaultSize, "wxDirCtrl");
    if (dialog.ShowModal() == wxID_OK)
        SetSaveLocation(dialog.GetPath());
}

void VaskLauncherDialog::SetSaveLocation(const wxString& folder)
{
    // The chosen folder "D:/Saves" is kept as "D:/Saves/". An empty choice keeps the previous
    // path, since the slash alone would name the root.
    if (!folder.empty())
        m_data.savePath = folder + "/";
}

void VaskLauncherDialog::OnPlay(wxCommandEvent&)
{
    // StartFromLauncherData starts the game only when this is set. All fields are written before
    // the dialog closes, because the caller reads the record afterwards.
    m_data.started = true;
    m_data.windowed = m_runInWindow->GetValue();
    m_data.statTrackingDisabled = m_statTracking->GetValue();
    m_data.resolution = m_modeChoice->GetStringSelection();
    // EndModal is valid only while the dialog runs modally; otherwise it is closed like an
    // ordinary window.
    if (IsModal())
        EndModal(wxID_OK);
    else
        Close();
}

void VaskLauncherDialog::OnRunInWindow(wxCommandEvent&)
{
    ShowModes(m_runInWindow->GetValue());
}

void VaskLauncherDialog::SetupMovie()
{
    // Without the file there is nothing to play: the media back end is not even started.
    if (!wxFileExists(kMovieFile))
        return;
    // Construction and creation are separate steps so that a failed creation shows in Create's
    // result. The field goes back to null on each failure, as ConnectMovie and PlayMovie test it.
    m_movie = new wxMediaCtrl;
    if (!m_movie->Create(this, wxID_ANY, wxEmptyString, wxDefaultPosition, kMovieSize, 0, wxEmptyString,
                         wxDefaultValidator, "mediaCtrl"))
    {
        delete m_movie;
        m_movie = nullptr;
        return;
    }
    // Equal minimum and maximum sizes hold the control at 650 by 500 in the layout, whatever size
    // the video has.
    m_movie->SetMinSize(kMovieSize);
    m_movie->SetMaxSize(kMovieSize);
    m_movie->Hide();
    // Connected before loading, so that the loaded event, which starts the movie, finds its
    // handler.
    ConnectMovie(true);
    if (m_movie->Load(kMovieFile))
    {
        // This only permits playing; the first Play comes from the loaded event.
        m_moviePlaying = true;
        return;
    }
    // The handlers are removed first, so no late event of the discarded control reaches the
    // dialog.
    ConnectMovie(false);
    m_movie->Destroy();
    m_movie = nullptr;
}

void VaskLauncherDialog::OnMovieLoaded(wxMediaEvent&)
{
    PlayMovie();
}

void VaskLauncherDialog::OnMovieEnded(wxMediaEvent&)
{
    PlayMovie();
}

void VaskLauncherDialog::PlayMovie()
{
    if (!m_movie || !m_moviePlaying)
        return;
    // After one failed Play the flag stays off, so later events do not try again. A movie that
    // never plays leaves the picture in place.
    if (!m_movie->Play())
    {
        m_moviePlaying = false;
        return;
    }
    // The swap happens once, after the first successful Play. On later rounds the picture is no
    // longer in the sizer, so there would be nothing to replace.
    if (!m_movieShown)
    {
        m_topSizer->Replace(m_picture, m_movie);
        m_picture->Hide();
        m_movie->Show();
        m_movieShown = true;
        Layout();
    }
}

} // namespace Skarvelans
