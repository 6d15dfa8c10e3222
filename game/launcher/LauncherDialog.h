#pragma once

#include <wx/bitmap.h>
#include <wx/dialog.h>

class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxGridBagSizer;
class wxHtmlLinkEvent;
class wxHtmlWindow;
class wxPanel;
class wxStaticBitmap;
class wxStaticText;

namespace Skarvelans
{

// The launcher dialog's layout: the picture over the version text and the main panel with the news area,
// the six document and tool buttons, the screen-mode choice, the two check boxes and the play button. The
// handlers only let their events pass on; VaskLauncherDialog gives them their behaviour.
class LauncherDialog : public wxDialog
{
public:
    explicit LauncherDialog(wxWindow* parent, const wxString& title = "Skarvelans Launcher");

protected:
    // On a display too low for the whole dialog with its frame the picture gives up its top rows (and
    // takes them back when the dialog shrinks again).
    void FitToDisplay();

    virtual void OnLinkClicked(wxHtmlLinkEvent& event);
    virtual void OnManual(wxCommandEvent& event) { event.Skip(); }
    virtual void OnModdingTools(wxCommandEvent& event) { event.Skip(); }
    virtual void OnExtras(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSaveLocation(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCommunityForums(wxCommandEvent& event) { event.Skip(); }
    virtual void OnQuickStart(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPlay(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRunInWindow(wxCommandEvent& event) { event.Skip(); }

    wxBoxSizer* m_topSizer = nullptr;
    wxStaticBitmap* m_picture = nullptr;
    // The picture as read, from which a low display's shorter one is cut.
    wxBitmap m_fullPicture;
    wxGridBagSizer* m_gridSizer = nullptr;
    wxStaticText* m_versionText = nullptr;
    wxPanel* m_mainPanel = nullptr;
    wxHtmlWindow* m_htmlWindow = nullptr;
    wxButton* m_forumsButton = nullptr;
    wxStaticText* m_modeCaption = nullptr;
    wxChoice* m_modeChoice = nullptr;
    wxCheckBox* m_runInWindow = nullptr;
    wxCheckBox* m_statTracking = nullptr;
    wxBitmapButton* m_playButton = nullptr;
};

} // namespace Skarvelans
