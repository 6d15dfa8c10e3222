-- A screen that shows each of the game's picture widgets once: a bordered picture, a tinted picture, the
-- two picture buttons, a titled frame, a tooltip area, a movable framed dialog and a screen header. It is
-- laid out for a 320 x 240 screen; the tests draw it and read the pixels back.
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }

MakeDialog
{
    name = "widgetshowcase",
    TiledImage
    {
        name = "showcaseframe", x = 8, y = 8, w = 96, h = 48,
        image = "uitextures/frametop", bordersize = 4,
    },
    NonUniformScaledImage
    {
        name = "showcasetinted", x = 112, y = 8, w = 48, h = 48,
        image = "uitextures/white", loadNow = true, tint = { 1, 0.5, 0, 1 },
    },
    TiledButton
    {
        name = "showcasebutton", x = 168, y = 8, w = 96, h = 32,
        graphics = buttonGraphics, bordersize = 6,
        -- "#" shows the label as it is, without the string table.
        label = "#Launch", font = { "fonts/skarvelans.mvec", 14, white }, flags = 5,
        downfontcolor = { 1, 0.9, 0.6, 1 }, overfontcolor = { 0.8, 0.9, 1, 1 },
    },
    NonUniformScaledButton
    {
        name = "showcasescaledbutton", x = 168, y = 48, w = 64, h = 32,
        graphics = buttonGraphics, mask = "uitextures/button_mask",
        label = "OK", font = { "fonts/skarvelans.mvec", 12, white },
    },
    TitledFrame
    {
        name = "showcasetitled", x = 8, y = 64, w = 96, h = 64,
        headimage = "uitextures/frametop", bodyimage = "uitextures/frametop",
        bordersize = 4, headersize = 16, fitheadertolabel = true,
        Text
        {
            name = "label", x = 8, y = 2, w = 80, h = 14, label = "Stores",
            font = { "fonts/skarvelans.mvec", 10, white },
        },
    },
    TooltipRect { name = "showcasetooltip", x = 112, y = 64, w = 48, h = 48, text = "Hold to see more" },
    GSDialog
    {
        name = "showcasedialog", x = 184, y = 112, w = 100, h = 60, movable = true,
        Text
        {
            name = "showcasedialogtext", x = 4, y = 4, w = 92, h = 20, label = "Dialog",
            font = { "fonts/skarvelans.mvec", 12, white },
        },
    },
    WindowHeader
    {
        name = "showcaseheader", x = 0, y = 212, w = 320, h = 24,
        bgColor = { 0.1, 0.15, 0.3, 1 }, lineColor = white,
    },
}
