#pragma once

#include <wx/panel.h>

class wxButton;
class wxStaticText;

namespace Skarvelans
{

// One entry of the extras panel: its title, its line of description and its document under
// "assets/launcher/extras/".
struct ExtrasEntry
{
    const char* title;
    const char* description;
    const char* document;
};

inline constexpr int kExtrasEntryCount = 3;
inline constexpr ExtrasEntry kExtrasEntries[kExtrasEntryCount] = {
    {"Signals over Skarvel", "A short story of the first nights of the war.", "signals_over_skarvel.pdf"},
    {"Skarvelans Development Diary", "The lead developer's production diary.", "development_diary.pdf"},
    {"Credits", "A full list of credits for those who worked on Skarvelans.", "credits.pdf"},
};

// The extras panel's layout: a title label and a description per entry, and a "Back" button. The handlers
// only let their events pass on; VaskExtras gives them their behaviour.
class ExtrasPanel : public wxPanel
{
public:
    explicit ExtrasPanel(wxWindow* parent);

protected:
    virtual void OnLabelEnter(wxMouseEvent& event) { event.Skip(); }
    virtual void OnLabelLeave(wxMouseEvent& event) { event.Skip(); }
    virtual void OnLabelClicked(wxMouseEvent& event) { event.Skip(); }
    virtual void OnBack(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* m_titles[kExtrasEntryCount] = {};
    wxButton* m_backButton = nullptr;
};

} // namespace Skarvelans
