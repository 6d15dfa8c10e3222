#pragma once

#include <wx/panel.h>

class wxButton;
class wxChoice;
class wxStaticText;

namespace Skarvelans
{

// The mod panel's layout: the "Modding Tools" title, the mod choice, the install, delete and editor buttons
// and "Back". The handlers only let their events pass on; VaskMods gives them their behaviour.
class ModsPanel : public wxPanel
{
public:
    explicit ModsPanel(wxWindow* parent);

protected:
    virtual void OnLabelEnter(wxMouseEvent& event) { event.Skip(); }
    virtual void OnLabelLeave(wxMouseEvent& event) { event.Skip(); }
    virtual void OnModChosen(wxCommandEvent& event) { event.Skip(); }
    virtual void OnInstallMod(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDeleteMod(wxCommandEvent& event) { event.Skip(); }
    virtual void OnLevelEditor(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSubmapEditor(wxCommandEvent& event) { event.Skip(); }
    virtual void OnBack(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* m_titleLabel = nullptr;
    wxChoice* m_modChoice = nullptr;
    wxButton* m_deleteButton = nullptr;
};

} // namespace Skarvelans
