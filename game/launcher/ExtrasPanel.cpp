/*
 * Builds the extras panel from the fixed entry table: a clickable title and a description for each
 * entry, then the back button. Events are bound to the panel's virtual handlers, so a derived
 * class changes the behaviour by overriding them, without binding again.
 */
#include "game/launcher/ExtrasPanel.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace Skarvelans
{

namespace
{
constexpr int kExtrasSpacing = 6;
} // namespace

ExtrasPanel::ExtrasPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "extrasPanel")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    for (int i = 0; i < kExtrasEntryCount; ++i)
    {
        // The panel, as parent, destroys its child windows, so the stored pointers are never
        // deleted here. The index makes the window names distinct, from "extrasTitle0" to
        // "extrasTitle2".
        m_titles[i] = new wxStaticText(this, wxID_ANY, kExtrasEntries[i].title, wxDefaultPosition, wxDefaultSize, 0,
                                       wxString::Format("extrasTitle%d", i));
        m_titles[i]->SetFont(m_titles[i]->GetFont().Bold());
        m_titles[i]->SetCursor(wxCursor(wxCURSOR_HAND));
        m_titles[i]->Bind(wxEVT_ENTER_WINDOW, &ExtrasPanel::OnLabelEnter, this);
        m_titles[i]->Bind(wxEVT_LEAVE_WINDOW, &ExtrasPanel::OnLabelLeave, this);
        m_titles[i]->Bind(wxEVT_LEFT_DOWN, &ExtrasPanel::OnLabelClicked, this);
        sizer->Add(m_titles[i], 0, wxLEFT | wxRIGHT | wxTOP, kExtrasSpacing);
        sizer->Add(new wxStaticText(this, wxID_ANY, kExtrasEntries[i].description), 0, wxLEFT | wxRIGHT, kExtrasSpacing);
    }
    m_backButton = new wxButton(this, wxID_ANY, "Back", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                                "extrasBackButton");
    m_backButton->Bind(wxEVT_BUTTON, &ExtrasPanel::OnBack, this);
    sizer->Add(m_backButton, 0, wxALIGN_RIGHT | wxALL, kExtrasSpacing);
    // Hands the sizer over to the panel, which deletes it.
    SetSizer(sizer);
}

} // namespace Skarvelans
