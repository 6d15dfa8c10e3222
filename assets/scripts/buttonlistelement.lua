-- One entry of the marker chooser: the chooser names, sizes, places and labels it.
MakeDialog
{
    TiledButton
    {
        name = "btn", x = 0, y = 0, w = 100, h = 20,
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" },
        bordersize = 6, label = "", outline = 1, flags = 5,
        font = { "fonts/skarvelans.mvec", 12, { 1, 1, 1, 1 } },
    },
}
