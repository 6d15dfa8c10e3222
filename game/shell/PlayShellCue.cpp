/*
 * Sends shell sounds through one replaceable function pointer, which is never null because
 * PlayFreeCue is both default and fallback.
 */
#include "game/shell/PlayShellCue.h"

#include "game/geoscape/Cue.h"

namespace Skarvelans
{

namespace
{

ShellCuePlayer g_player = &PlayFreeCue;

} // namespace

void PlayShellCue(const KW50::str& name, float value)
{
    g_player(name, value);
}

ShellCuePlayer SetShellCuePlayer(ShellCuePlayer player)
{
    const ShellCuePlayer previous = g_player;
    g_player = player ? player : &PlayFreeCue;
    return previous;
}

} // namespace Skarvelans
