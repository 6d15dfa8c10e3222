#include "game/shell/PlayShellCue.h"

#include "game/geoscape/Cue.h"

namespace Skarvelans
{

namespace
{

// A cue deletes itself when its wave has played; one that found nothing to play would never be told so
// and would stay alive for good, so it goes at once.
void PlayOneShotCue(const KW50::str& name, float value)
{
    Cue* cue = PlayCue(name, value);
    if (cue && !cue->GetInstance())
        delete cue;
}

ShellCuePlayer g_player = &PlayOneShotCue;

} // namespace

void PlayShellCue(const KW50::str& name, float value)
{
    g_player(name, value);
}

ShellCuePlayer SetShellCuePlayer(ShellCuePlayer player)
{
    const ShellCuePlayer previous = g_player;
    g_player = player ? player : &PlayOneShotCue;
    return previous;
}

} // namespace Skarvelans
