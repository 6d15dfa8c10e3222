-- One project's button in a tech group; the group renames it after the project, labels it with the
-- project's text and stacks it under the header.
local width = math.floor(techGroupWidth or 272)
local screenH = screenResolutionH or 768
local size = math.max(10, math.floor(14 * screenH / 1080))
MakeDialog
{
    TiledButton
    {
        name = "button", x = 12, y = 0, w = width - 12, h = size + 8,
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" },
        bordersize = 4, label = "#-", font = { "fonts/skarvelans.mvec", size, { 0.9, 0.9, 0.9, 1 } }, flags = 4,
    },
}
