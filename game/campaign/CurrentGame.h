#pragma once

namespace Skarvelans
{

class Game;
class GameConfig;

// The one campaign of the run, for the model's objects that need it (the organisation's id counter, the
// loading flag, the rules lookups). The game shell's application record sets it when it is built and
// clears it when it goes; tests point it at their own campaign. Null while none is set.
Game* GetCurrentGame();
void SetCurrentGame(Game* game);
// The configuration of the current campaign; the defaults while none is set.
const GameConfig& GetCurrentConfig();

} // namespace Skarvelans
