#pragma once

#include "game/geoscape/MarkerWindow.h"

namespace Skarvelans
{

// A plain window under its own class name, which screen scripts use as the frame of a whole screen.
class GameScreen : public MarkerWindow<GameScreen>
{
public:
    static constexpr char kClassName[] = "GameScreen";
};

} // namespace Skarvelans
