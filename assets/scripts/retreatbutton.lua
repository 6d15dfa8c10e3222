-- The retreat button of a fighter panel, a check button: checked while the aircraft leaves the fight.
-- The screen places and sizes it on the panel and gives it its action.
MakeDialog
{
    TiledButton
    {
        name = "retreatButton", x = 0, y = 0, w = 20, h = 20, type = kToggle, bordersize = 3,
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
            "uitextures/button_pressed" },
    },
}
