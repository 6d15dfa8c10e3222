-- Offers the overlapping markers under a click, one button each. The Earth view opens it with
-- DisplayDialog and then fills the chooser "buttonlist"; its buttons come from
-- "scripts/buttonlistelement.lua". Choosing one closes the window and runs that marker's action.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW = 240

MakeDialog
{
    name = "buttonlistWnd",
    ButtonChooser
    {
        name = "buttonlist", x = math.floor((screenW - boxW) / 2), y = math.floor(screenH / 3), w = boxW, h = 40,
        TiledImage
        {
            name = "backgroundimage", x = 0, y = 0, w = boxW, h = 40, image = "uitextures/frametop",
            bordersize = 4,
        },
        TiledButton
        {
            name = "buttonlistclose", x = 0, y = 0, w = 1, h = 1, label = "", cancel = true,
            command = function() PopModal("buttonlistWnd") end,
        },
    },
}
