-- The "+" step button of a running project's row; the row places it and handles its presses (a right
-- press steps by up to ten).
local screenH = screenResolutionH or 768
local size = math.max(12, math.floor(20 * screenH / 1080))
MakeDialog
{
    RCButton
    {
        name = "addButton", x = 0, y = 0, w = size, h = size,
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" },
        label = "#+", font = { "fonts/skarvelans.mvec", size - 4, { 1, 1, 1, 1 } },
    },
}
