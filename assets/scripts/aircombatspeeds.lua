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

MakeDialog
{
    NonUniformScaledImage
    {
        name = "speedsBg", x = 14, y = screenH - size - 22, w = 4 * (size + 2) + 6, h = size + 8,
        image = "uitextures/black",
        Speed(1), Speed(2), Speed(3), Speed(4),
    },
}
