-- The crew of a downed dropship. The geoscape opens it with DisplayDialog { ..., dropshipname = ...,
-- continent = ... }; the dialog itself reads what the crash left behind. It writes where the craft came
-- down into "description", lists the survivors below it and keeps "removeme" (the button) last.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW = 400
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", 12, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5

MakeDialog
{
    name = "survivecrash",
    SoldiersSurvivedDialog
    {
        name = "survivecrashdialog", x = math.floor((screenW - boxW) / 2), y = math.floor(screenH / 4), w = boxW,
        h = 60, font = font, hidedots = false, sizetochildrenborder = 5,
        TiledImage
        {
            name = "background", x = 0, y = 0, w = boxW, h = 60, image = "uitextures/frametop", bordersize = 4,
            Text { name = "description", x = 5, y = 5, w = boxW - 10, h = 40, label = "", font = font },
            Window
            {
                name = "removeme", x = math.floor((boxW - 180) / 2), y = 50, w = 180, h = 30,
                TiledButton
                {
                    name = "survivecrashok", x = 0, y = 0, w = 180, h = 30, graphics = buttonGraphics,
                    bordersize = 6, label = "OK", font = font, flags = centred, close = true, default = true,
                    cancel = true, command = function() PopModal("survivecrash"); MessageBoxClosed() end,
                },
            },
        },
    },
}
