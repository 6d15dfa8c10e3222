-- The "+" step button of a running project's row; the row places it and handles its presses (a right
-- press steps by up to ten). The button takes the size of its pictures, which are 24 pixels square: they are
-- scaled to the size the row's layout counts on, and the sign is a text of the button shown in every state.
local screenH = screenResolutionH or 768
local size = math.max(12, math.floor(20 * screenH / 1080))
MakeDialog
{
    RCButton
    {
        name = "addButton", x = 0, y = 0, w = size, h = size, scale = size / 24,
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" },
        ScalingText
        {
            name = "sign", x = 0, y = 0, w = size, h = size, label = "#+", flags = 5,
            font = { "fonts/skarvelans.mvec", size - 2, { 1, 1, 1, 1 } },
        },
    },
}
