/*
 * Handles the mouse and the back button on the extras panel. The handlers work on the object that
 * sent the event, so one handler serves several labels.
 */
#include "game/launcher/VaskExtras.h"

#include "game/launcher/LauncherLinks.h"
#include "game/launcher/VaskLauncherDialog.h"

#include <wx/stattext.h>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr const char* kExtrasFolder = "assets/launcher/extras/";
} // namespace

void UnderlineLabel(wxObject* object, bool underlined)
{
    // The cast gives null for a null object or one that is not a window, and the call then does
    // nothing.
    auto* label = wxDynamicCast(object, wxWindow);
    if (!label)
        return;
    wxFont font = label->GetFont();
    font.SetUnderlined(underlined);
    label->SetFont(font);
    label->Refresh();
}

VaskExtras::VaskExtras(wxWindow* parent, VaskLauncherDialog& dialog) : ExtrasPanel(parent), m_dialog(dialog) {}

void VaskExtras::OnLabelEnter(wxMouseEvent& event)
{
    UnderlineLabel(event.GetEventObject(), true);
}

void VaskExtras::OnLabelLeave(wxMouseEvent& event)
{
    UnderlineLabel(event.GetEventObject(), false);
}

void VaskExtras::OnLabelClicked(wxMouseEvent& event)
{
    // The index found in m_titles also selects the document, so both arrays must keep the same
    // order.
    for (int i = 0; i < kExtrasEntryCount; ++i)
    {
        if (event.GetEventObject() == m_titles[i])
            OpenDocument(str(kExtrasFolder) + kExtrasEntries[i].document);
    }
}

void VaskExtras::OnBack(wxCommandEvent&)
{
    m_dialog.ShowMainPanel();
}

} // namespace Skarvelans
