-- The air-combat screen's four time speeds, one radio group on a background at the bottom left of the
-- combat view. The screen gives each button its speed (1, 1.5, 2 and 3 times) and presses the first.
local screenH = screenResolutionH or 768
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
    "uitextures/button_pressed" }
local white = { 1, 1, 1, 1 }
local size = 28

-- A window made by a description takes its radio-group mark from BeginGroup() alone, never from a
-- "beginGroup" field: the first button of a group is made right after that mark.
local function FirstOfGroup(make)
    return function()
        SetBeginGroup()
        make()
    end
end

local function Speed(n)
    local button = TiledButton
    {
        name = "airspeed" .. n, x = 4 + (n - 1) * (size + 2), y = 4, w = size, h = size, type = kRadio,
        graphics = buttonGraphics, bordersize = 4, label = "AC.Speed" .. n,
        font = { "fonts/skarvelans.mvec", 14, white }, flags = 5,
    }
    return n == 1 and FirstOfGroup(button) or button
end

-- Beside the speeds, a play and a pause button the player finds at once: the fight starts paused, and the
-- screen's own pair stands in the narrow strip on its left edge.
local wide = 2 * size + 8
local speedsW = 4 * (size + 2) + 6

local function Command(name, label, pause, n)
    return TiledButton
    {
        name = name, x = speedsW + (n - 1) * (wide + 2), y = 4, w = wide, h = size, graphics = buttonGraphics,
        bordersize = 4, label = label, font = { "fonts/skarvelans.mvec", 14, white }, flags = 5,
        command = function() OnPauseAirCombat(pause) end,
    }
end

MakeDialog
{
    NonUniformScaledImage
    {
        name = "speedsBg", x = 14, y = screenH - size - 22, w = speedsW + 2 * (wide + 2) + 4, h = size + 8,
        image = "uitextures/black",
        Speed(1), Speed(2), Speed(3), Speed(4),
        Command("acplaywide", "AC.Play", false, 1),
        Command("acpausewide", "AC.Pause", true, 2),
    },
}
