-- The button behind a weapon slot of a fighter panel, covering the slot: a press fires the weapon or
-- switches its automatic fire. The screen sizes it and gives it its action.
MakeDialog
{
    TiledButton
    {
        name = "fireButton", x = 0, y = 0, w = 20, h = 20, bordersize = 2,
        graphics = { "uitextures/transparent", "uitextures/white", "uitextures/transparent" },
    },
}
