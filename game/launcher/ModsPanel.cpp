/*
 * Builds the mod panel's widgets in one constructor and binds their events to virtual handlers, so
 * that a derived class supplies the behaviour. The rows are stacked in one vertical sizer: title,
 * mod choice, a grid of buttons made from a local table, then the back button. The widgets are
 * children of the panel and are deleted with it; the member pointers own nothing.
 */
#include "game/launcher/ModsPanel.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace Skarvelans
{

namespace
{
constexpr int kModsSpacing = 6;
constexpr int kModsButtonColumns = 2;
} // namespace

ModsPanel::ModsPanel(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "modsPanel")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_titleLabel = new wxStaticText(this, wxID_ANY, "Modding Tools");
    m_titleLabel->SetFont(m_titleLabel->GetFont().Bold());
    m_titleLabel->Bind(wxEVT_ENTER_WINDOW, &ModsPanel::OnLabelEnter, this);
    m_titleLabel->Bind(wxEVT_LEAVE_WINDOW, &ModsPanel::OnLabelLeave, this);
    sizer->Add(m_titleLabel, 0, wxALL, kModsSpacing);

    auto* choiceRow = new wxBoxSizer(wxHORIZONTAL);
    choiceRow->Add(new wxStaticText(this, wxID_ANY, "Load Mod:"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, kModsSpacing);
    m_modChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0, wxDefaultValidator,
                               "modChoice");
    m_modChoice->Bind(wxEVT_CHOICE, &ModsPanel::OnModChosen, this);
    choiceRow->Add(m_modChoice, 1, wxEXPAND);
    sizer->Add(choiceRow, 0, wxEXPAND | wxALL, kModsSpacing);

    auto* buttons = new wxGridSizer(kModsButtonColumns, kModsSpacing, kModsSpacing);
    // The grid fills row by row in table order: with two columns, install and delete share the
    // first row and the two editors the second.
    const struct
    {
        const char* label;
        const char* name;
        // A pointer to a virtual member calls the override of the object's real class, so the
        // table may name the base handlers.
        void (ModsPanel::*handler)(wxCommandEvent&);
    } buttonList[] = {
        {"Install New Mod", "installModButton", &ModsPanel::OnInstallMod},
        {"Delete Mod", "deleteModButton", &ModsPanel::OnDeleteMod},
        {"Level Editor", "levelEditorButton", &ModsPanel::OnLevelEditor},
        {"Sub-Map Editor", "submapEditorButton", &ModsPanel::OnSubmapEditor},
    };
    for (const auto& entry : buttonList)
    {
        auto* button = new wxButton(this, wxID_ANY, entry.label, wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, entry.name);
        button->Bind(wxEVT_BUTTON, entry.handler, this);
        buttons->Add(button, 0, wxEXPAND);
        // The button is recognised by its handler, not its position, so reordering the table
        // cannot make the field point at another button.
        if (entry.handler == &ModsPanel::OnDeleteMod)
            m_deleteButton = button;
    }
    sizer->Add(buttons, 0, wxEXPAND | wxALL, kModsSpacing);
    auto* back = new wxButton(this, wxID_ANY, "Back", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "modsBackButton");
    back->Bind(wxEVT_BUTTON, &ModsPanel::OnBack, this);
    sizer->Add(back, 0, wxALIGN_RIGHT | wxALL, kModsSpacing);
    SetSizer(sizer);
}

} // namespace Skarvelans
