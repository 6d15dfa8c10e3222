-- One answer button of a background's speech bubble, built into the bubble. The background sets the
-- globals before it runs this file: bbx, bby (the place in the bubble), bbw, bbh (the size), bbs (the
-- text size), bbn (the button's name, which the background looks the button up by) and bbl (its label,
-- a text the game has already read from the string table: it is shown as it is, not looked up again).
local white = { 1, 1, 1, 1 }
local centred = 5

MakeDialog
{
    TiledButton
    {
        name = bbn, x = bbx, y = bby, w = bbw, h = bbh,
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" },
        bordersize = 6, label = "#" .. bbl, font = { "fonts/skarvelans.mvec", bbs, white }, flags = centred,
    },
}
