-- The battle screen, built on the battle's own modal layer when a battle starts or a saved one is
-- restored. Before it runs the game sets two globals:
--   gc_tileset  the battle's tileset name ("arctic", "farm", ..., "finalmission")
--   gc_time     "day" or "night"
-- The screen is two windows: the combat window ("GameWindow"), which is the battlefield and fills the
-- screen, and the heads-up display ("MainMenu") above it along the bottom edge. The combat window starts the
-- battle's loader once its children exist. Screens at least 1680 pixels wide take
-- combatguiexport_large.lua instead, which runs this script with a taller display (combatHudHeight).
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local hudH = combatHudHeight or 160

MakeDialog
{
    GameWindow { name = "gamewindow", x = 0, y = 0, w = screenW, h = screenH },
    MainMenu { name = "gameGUI", x = 0, y = screenH - hudH, w = screenW, h = hudH },
}
