#pragma once

#include "engine/foundation/str.h"

namespace KW50
{
class TScript;
}

namespace Skarvelans
{

// Runs the Lua texts of the rules tables ("When unlocked", "When finished", "When unit produced"). The
// tables come from the game's data and from mods, so a text runs in an environment of its own, built
// afresh for each run from an allow-list: the campaign's script functions and the safe parts of the base,
// string, table and math libraries. Nothing reaches files, programs, the debug library, the loaders, the
// package system, the real global table or the collector. A text that runs too long (an instruction
// budget) or takes too much memory (a budget on what it adds to the host) is stopped. A text that fails or
// is stopped is logged with the engine's "Lua Error" line and its name; the caller goes on.
class RulesScript
{
public:
    // Runs the text on the window manager's script host; false (logged) when there is none, or when the
    // text does not compile or fails. The name labels the text in error messages.
    static bool Run(const KW50::str& text, const KW50::str& name);
    // The same on the given host.
    static bool Run(KW50::TScript& script, const KW50::str& text, const KW50::str& name);
};

} // namespace Skarvelans
