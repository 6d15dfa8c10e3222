#include "game/launcher/LauncherToolkit.h"

#include "engine/foundation/Log.h"
#include "game/launcher/LauncherData.h"
#include "game/launcher/VaskLauncherDialog.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include <clocale>
#include <cstring>

using namespace KW50;

namespace Skarvelans
{

namespace
{

constexpr const char* kNumericLocale = "C";
// The toolkit takes the program's name from its first argument; it gets no other.
char kProgramName[] = "skarvelans";

// The launcher's application object: it has no message loop of its own; the dialog's modal loop is the
// only one.
class LauncherApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

// The toolkit's messages go to the game's log.
class LauncherLog : public wxLog
{
protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override
    {
        LogWrite(str("Launcher toolkit: ") + FromToolkitText(text));
    }
};

// A later toolkit may switch the numeric locale with the user's; this process reads numbers only under "C".
void KeepNumericLocale()
{
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    if (numeric && std::strcmp(numeric, kNumericLocale) == 0)
        return;
    std::setlocale(LC_NUMERIC, kNumericLocale);
    LogWrite(str::Format("The launcher toolkit changed the numeric locale to %s; it is \"C\" again.",
                         numeric ? numeric : "?"));
}

} // namespace

bool StartLauncherToolkit()
{
    int argc = 1;
    char* argv[] = {kProgramName, nullptr};
    // Without an application object of its own the toolkit would start as a console program.
    wxApp::SetInstance(new LauncherApp);
    if (!wxEntryStart(argc, argv))
    {
        KeepNumericLocale();
        LogWrite("The launcher toolkit could not start.");
        return false;
    }
    KeepNumericLocale();
    delete wxLog::SetActiveTarget(new LauncherLog);
    wxInitAllImageHandlers();
    return true;
}

void StopLauncherToolkit()
{
    delete wxLog::SetActiveTarget(nullptr);
    wxLog::DontCreateOnDemand();
    wxEntryCleanup();
    KeepNumericLocale();
}

bool RunLauncherDialog(LauncherData& data)
{
    if (!StartLauncherToolkit())
        return false;
    {
        VaskLauncherDialog dialog(data);
        dialog.ShowModal();
    }
    StopLauncherToolkit();
    return true;
}

} // namespace Skarvelans
