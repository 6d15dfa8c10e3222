#pragma once

#include "engine/foundation/str.h"

#include <wx/string.h>

#include <vector>

namespace KW50
{
class TDisplayModeList;
}

namespace Skarvelans
{

struct LauncherSettings;

// The launcher's record, shared by its start, its dialog and the dialog's panels while the dialog is open.
// Its texts are the toolkit's strings; they are converted from and to the engine's UTF-8 texts where the
// record is made and where its results are taken over.
struct LauncherData
{
    // Set by the play button; false when the dialog was closed otherwise.
    bool started = false;
    bool windowed = true;
    bool statTrackingDisabled = false;
    // Every playable display mode as "<width>x<height>", in the order of the display-mode list.
    std::vector<wxString> allModes;
    // The sizes offered for a window (ListWindowSizes), as "<width>x<height>".
    std::vector<wxString> windowSizes;
    wxString resolution;
    // "No MOD", then every folder of "assets/mods/", sorted by name.
    std::vector<wxString> mods;
    // Set when the mod panel installed or deleted a mod.
    bool modsChanged = false;
    wxString activeMod;
    wxString savePath;
};

// The launcher's record over the settings and the display-mode list: the mode list and the window sizes, the mod names, and
// nothing started or changed.
LauncherData MakeLauncherData(const LauncherSettings& settings, const KW50::TDisplayModeList& modes);

// The settings the record holds now.
LauncherSettings TakeLauncherSettings(const LauncherData& data);

// The conversions at the record's edge.
wxString ToToolkitText(const KW50::str& text);
KW50::str FromToolkitText(const wxString& text);

} // namespace Skarvelans
