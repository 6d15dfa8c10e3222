-- The evade button of a fighter panel: a roll to a random side.
-- The screen places and sizes it on the panel and gives it its action.
MakeDialog
{
    TiledButton
    {
        name = "evadeButton", x = 0, y = 0, w = 20, h = 20, type = kPush, bordersize = 3,
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
            "uitextures/button_pressed" },
    },
}
