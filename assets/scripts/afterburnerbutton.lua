-- The afterburner button of a fighter panel: it stays pressed while the afterburner burns.
-- The screen places and sizes it on the panel and gives it its action.
MakeDialog
{
    TiledButton
    {
        name = "abButton", x = 0, y = 0, w = 20, h = 20, type = kToggle, bordersize = 3,
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
            "uitextures/button_pressed" },
    },
}
