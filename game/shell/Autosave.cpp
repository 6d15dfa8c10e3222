#include "game/shell/Autosave.h"

#include "engine/foundation/Log.h"
#include "game/campaign/Game.h"
#include "game/campaign/SaveFolder.h"
#include "game/shell/QueueMessageBox.h"

#include <algorithm>
#include <iterator>

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kAutosaveName[] = "Autosave";
constexpr char kQuicksaveFile[] = "Quicksave.sav";
constexpr char kQuicksaveName[] = "Quicksave";
// The string-table label of the notice of a failed save; %1% is the save's name.
constexpr char kSaveFailedLabel[] = "Save.Failed";

bool CanSave(const Game& game)
{
    return game.ready && !game.corporation.bases.empty();
}

bool SaveOrReport(Game& game, const str& fileName, const str& saveName)
{
    return game.Save(fileName, saveName) || ReportSaveFailure(saveName);
}

// The first autosave file that does not exist, or, after a rotation has moved the other two down, the
// last one; empty when the rotation failed.
str ChooseAutosaveFile()
{
    const std::vector<str> present = ListSaveFiles();
    for (const char* name : kAutosaveFileNames)
    {
        if (std::find(present.begin(), present.end(), str(name)) == present.end())
            return str(name);
    }
    if (!RotateAutosaves())
        return str();
    return str(kAutosaveFileNames[std::size(kAutosaveFileNames) - 1]);
}
} // namespace

bool ReportSaveFailure(const str& saveName)
{
    LogWrite(str::Format("The save \"%s\" could not be written; the earlier saves stay as they were.",
                         saveName.CStr()));
    QueueMessageBox(false, str(kSaveFailedLabel), saveName);
    return false;
}

bool Autosave(Game& game)
{
    if (!CanSave(game))
        return true;
    if (game.ironman)
    {
        // The campaign id comes from the save itself; the save folder refuses an id that is no plain name.
        return SaveOrReport(game, str("AutosaveIM") + game.campaignId + str(".sav"),
                            str("Iron Man (") + game.campaignId + str(")"));
    }
    const str fileName = ChooseAutosaveFile();
    if (fileName.IsEmpty())
        return ReportSaveFailure(str(kAutosaveName));
    return SaveOrReport(game, fileName, str(kAutosaveName));
}

bool Quicksave(Game& game)
{
    if (!CanSave(game) || game.ironman)
        return true;
    return SaveOrReport(game, str(kQuicksaveFile), str(kQuicksaveName));
}

} // namespace Skarvelans
