-- An attack on a base. The notification pump opens it with DisplayDialog { ..., text1 = ..., text2 = ...,
-- buttonText = ... }. The dialog lists the shots of the base's defences between the first text and
-- "remove1" (their heading); without shots the heading goes. The outcome and the button ("remove2") come last.
local t = gDialogTable
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW = 400
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", 12, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5

MakeDialog
{
    name = "baseattackdlg",
    BaseAttackDialog
    {
        name = "baseattackdialog", x = math.floor((screenW - boxW) / 2), y = math.floor(screenH / 4), w = boxW,
        h = 60, font = font, hidedots = false, sizetochildrenborder = 5,
        TiledImage
        {
            name = "baseattack", x = 0, y = 0, w = boxW, h = 60, image = "uitextures/frametop", bordersize = 4,
            Text { name = "baseattacktext", x = 5, y = 5, w = boxW - 10, h = 40, label = t.text1 or "", font = font },
            Text { name = "remove1", x = 5, y = 50, w = boxW - 10, h = 20, label = "BaseAttack.Shots", font = font },
            Window
            {
                name = "remove2", x = 5, y = 75, w = boxW - 10, h = 80,
                Text { name = "baseattackoutcome", x = 0, y = 0, w = boxW - 10, h = 40, label = t.text2 or "",
                       font = font },
                TiledButton
                {
                    name = "baseattackok", x = math.floor((boxW - 10 - 180) / 2), y = 46, w = 180, h = 30,
                    graphics = buttonGraphics, bordersize = 6, label = t.buttonText or "OK", font = font,
                    flags = centred, close = true, default = true, cancel = true,
                    command = function() OnBeginBaseAttack() end,
                },
            },
        },
    },
}
