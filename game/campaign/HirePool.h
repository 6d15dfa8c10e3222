#pragma once

#include <cstdint>

namespace Skarvelans
{

class Game;
class Soldier;

// The registered soldier at the place of the campaign's hire pool; null for a place outside the pool or an
// id whose soldier is gone.
Soldier* GetRecruit(const Game& game, int32_t index);

} // namespace Skarvelans
