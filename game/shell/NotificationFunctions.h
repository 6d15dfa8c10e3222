#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class Airplane;
class City;
class GameShell;

// The end of a notice that sends the player back to the map: the dialog is closed, time runs again and
// the speed is set to the first speed button's.
void ResumeAtSpeed1(GameShell& shell);
// Runs the unlocked clock at the first speed, its button pressed.
void SetSpeed1(GameShell& shell);

// The intercept dialog for a target: each opens it with time locked. A craft (none gives an empty target),
// a city (none opens nothing), an alien base at a map point, a waypoint at a map point.
void ShowInterceptDialog(const Airplane* target);
void ShowInterceptDialogForCity(const City* city);
void ShowInterceptDialogForAlienBase(int32_t x, int32_t y);
// The dialog gets the key "Waypoint" as its target: it compares the target with the key and translates
// the key only for its title.
void ShowInterceptDialogForWaypoint(int32_t x, int32_t y);

// The notice dialogs' buttons, bound as Lua globals of these names. Each acts on the notice's target; a
// craft gone meanwhile leaves only the resumed time.
// "StockItemForFirstBase": count of the item go to the first base; nothing without a base or the item.
void StockItemForFirstBase(GameShell& shell, const KW50::str& name, int32_t count);
// "ShowLocation": centres the map on the notice's point.
void ShowLocation(GameShell& shell);
// "GoToLocation": sends the notice's aircraft to the notice's point.
void GoToLocation(GameShell& shell);
// "ReturnHome": sends the notice's aircraft home.
void ReturnHome(GameShell& shell);
// "RedirectAircraft": the player clicks a new course for the notice's aircraft on the map.
void RedirectAircraft(GameShell& shell);
// "OnLaunchInterceptorsButton": the player clicks the target to send aircraft to on the map.
void OnLaunchInterceptorsButton(GameShell& shell);
// "ShowBase": only on the geoscape, time runs at speed 1 and the notice's base opens its screen.
void ShowBase(GameShell& shell);
// "ShowBaseAtTab": only on the geoscape, time runs at speed 1 and the base opens its management screen at
// the tab; the base becomes the notice's.
void ShowBaseAtTab(GameShell& shell, const KW50::str& baseName, const KW50::str& tab);
// "InterceptUFO": asks whom to send after the notice's UFO.
void InterceptUFO(GameShell& shell);
// "InterceptTerror": asks whom to send to the notice's city.
void InterceptTerror(GameShell& shell);
// "AirstrikeUFO": bombs the notice's crash site for its air-strike value; a site that carries a base's
// name (a craft of the player's own) is left alone.
void AirstrikeUFO(GameShell& shell);

} // namespace Skarvelans
