-- The check box of a personnel screen row: a toggle button the row places in its check box column after
-- setting checkboxwidth and checkboxheight. The hire rows give it the action that keeps the hiring limits.
MakeDialog
{
    TiledButton
    {
        name = "checkbox", x = 0, y = 0, w = checkboxwidth or 12, h = checkboxheight or 12, type = kToggle,
        bordersize = 2,
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
            "uitextures/button_pressed" },
    },
}
