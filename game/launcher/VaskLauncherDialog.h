#pragma once

#include "game/launcher/LauncherDialog.h"

#include <wx/panel.h>

#include <vector>

class wxMediaCtrl;
class wxMediaEvent;

namespace Skarvelans
{

struct LauncherData;
class VaskExtras;
class VaskMods;

// The launcher dialog's behaviour: it fills the controls from the launcher's record, writes the player's
// choices back into it when play is pressed, opens the documents, links and folder choice, shows the
// extras and mod panels in the main panel's place, shows the news feed and loops the movie over the
// picture. The record is not owned and must outlive the dialog.
class VaskLauncherDialog : public LauncherDialog
{
public:
    explicit VaskLauncherDialog(LauncherData& data);
    ~VaskLauncherDialog() override;

    // Puts the panel in the place of the one shown now (the main panel, the extras or the mod panel).
    void ShowPanel(wxWindow* panel);
    void ShowMainPanel() { ShowPanel(m_mainPanel); }

    // Makes the chosen folder the save folder (with a "/" added); an empty choice changes nothing.
    void SetSaveLocation(const wxString& folder);

    // Shows the "unavailable" page, then the feed's page when it can be fetched.
    void LoadNewsFeed();

protected:
    void OnLinkClicked(wxHtmlLinkEvent& event) override;
    void OnManual(wxCommandEvent& event) override;
    void OnModdingTools(wxCommandEvent& event) override;
    void OnExtras(wxCommandEvent& event) override;
    void OnSaveLocation(wxCommandEvent& event) override;
    void OnCommunityForums(wxCommandEvent& event) override;
    void OnQuickStart(wxCommandEvent& event) override;
    void OnPlay(wxCommandEvent& event) override;
    void OnRunInWindow(wxCommandEvent& event) override;

private:
    // Refills the screen-mode choice with the modes; answers the index of the stored resolution, or -1.
    int FillModeChoice(const std::vector<wxString>& modes);
    // Fills the choice with the wide modes when windowed, else with all, and selects the stored resolution
    // (else the last entry).
    void ShowModes(bool windowed);

    void SetupMovie();
    void ConnectMovie(bool connect);
    void OnMovieLoaded(wxMediaEvent& event);
    void OnMovieEnded(wxMediaEvent& event);
    void PlayMovie();

    LauncherData& m_data;
    VaskExtras* m_extras = nullptr;
    VaskMods* m_mods = nullptr;
    wxWindow* m_shownPanel = nullptr;
    wxMediaCtrl* m_movie = nullptr;
    bool m_moviePlaying = false;
    bool m_movieShown = false;
};

} // namespace Skarvelans
