#pragma once

#include "game/launcher/ExtrasPanel.h"

namespace Skarvelans
{

class VaskLauncherDialog;

// The extras panel's behaviour: a title is underlined while the mouse is over it and opens its document
// when pressed; "Back" puts the dialog's main panel back.
class VaskExtras : public ExtrasPanel
{
public:
    VaskExtras(wxWindow* parent, VaskLauncherDialog& dialog);

protected:
    void OnLabelEnter(wxMouseEvent& event) override;
    void OnLabelLeave(wxMouseEvent& event) override;
    void OnLabelClicked(wxMouseEvent& event) override;
    void OnBack(wxCommandEvent& event) override;

private:
    VaskLauncherDialog& m_dialog;
};

// Underlines the label under the mouse, or takes the underline away.
void UnderlineLabel(wxObject* label, bool underlined);

} // namespace Skarvelans
