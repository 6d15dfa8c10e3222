-- The cancel button of a running project's row; the row sets cancelbuttonwidth, cancelbuttonheight and
-- cancelbuttonfontheight from its height, then places the button and handles its press.
MakeDialog
{
    TiledButton
    {
        name = "cancelButton", x = 0, y = 0, w = math.floor(cancelbuttonwidth or 48),
        h = math.floor(cancelbuttonheight or 16),
        graphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" },
        bordersize = 4, label = "ResearchView.Cancel",
        font = { "fonts/skarvelans.mvec", math.max(8, math.floor(cancelbuttonfontheight or 12)), { 1, 1, 1, 1 } },
        flags = 5,
    },
}
