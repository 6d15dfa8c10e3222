#pragma once

#include "game/model/Corporation.h"

namespace KW50
{
class TWindow;
}

namespace Skarvelans
{

class Game;

// The encyclopedia's panel of figures for an entry: every panel of the holder is hidden, then the one
// that the entry's interface names is filled from the rules record of the entry's name and shown. A kind
// the encyclopedia does not know, or a record that is missing, leaves every panel hidden. Answers whether
// a panel is shown.
bool FillVaskpediaPanel(KW50::TWindow& holder, const Corporation::Knowledge* entry, Game& game);

} // namespace Skarvelans
