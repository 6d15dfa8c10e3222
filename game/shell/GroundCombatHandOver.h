#pragma once

#include "engine/foundation/str.h"

namespace Skarvelans
{

class Airplane;
class GameShell;

// The mission name of the final mission, which has no target.
inline constexpr char kFinalMissionName[] = "FinalMission";
// The craft type that carries a base's own soldiers into its defence.
inline constexpr char kBaseDefenceCraftType[] = "airplane.human.base";

// Hands the target over to a ground combat with the dropship's troops, under the mission name: time
// stops, the hand-over record is filled (unless a save is being restored, which has read it), the
// geoscape is put away and the next frame shows the loading picture before the battle starts.
void BeginGroundCombat(Airplane* target, Airplane* dropship, const KW50::str& missionName);

// Settles a battle that has ended (or that a load replaces) and brings the geoscape back: the crew and
// the dropship by the result, the rewards, the target removed, time running at speed 1 and an autosave
// asked for. Nothing while no battle exists.
void ReturnFromBattle(GameShell& shell);

} // namespace Skarvelans
