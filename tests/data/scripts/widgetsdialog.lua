-- A dialog with one of each engine widget on a 320 x 240 screen, for the tests that look at a frame of the
-- engine and that click and type into it. Each widget shows a colour of its own:
--   "caption"   a yellow text at 8, 8 (144 x 28);
--   "picture"   the test picture at 168, 8, four times enlarged (32 x 32, green);
--   "press"     a blue button at 8, 48 (40 x 20) with a white label; its command counts the presses in
--               gPresses;
--   "entry"     a text edit at 64, 44 (120 x 28) holding "Ab" in cyan;
--   "volume"    a slider at 8, 84 (120 x 16) at the middle of its rail: an orange rail 8 high along the
--               middle of the slider and an orange thumb 8 x 16 at 64, 84;
--   "promo"     a promotion page at 8, 112 filled from widgetsxsell.xml, which has one entry: its text goes
--               into "descrip1" in magenta at 8, 112 (200 x 28), and its red button "xsellbutton1",
--               placed at 260, 14 in the page, is centred on that point (16 x 16 at 260, 118 on the
--               screen); the second entry's windows are hidden.
local function Font(r, g, b, size)
    return { "__DEFAULT", size, { r, g, b, 1 } }
end

MakeDialog
{
    name = "widgetsdialog",
    Window
    {
        name = "panel", x = 0, y = 0, w = 320, h = 240,
        Text { name = "caption", x = 8, y = 8, w = 144, h = 28, label = "#HHHH", font = Font(1, 1, 0, 24) },
        Bitmap { name = "picture", image = "scripts/testdialog", x = 168, y = 8, scale = 4 },
        Button
        {
            name = "press", x = 8, y = 48, graphics = { "scripts/widgetbutton" }, scale = 5,
            command = function()
                gPresses = (gPresses or 0) + 1
            end,
            Text { name = "presslabel", x = 0, y = 0, w = 40, h = 20, label = "#OK", font = Font(1, 1, 1, 14) },
        },
        TextEdit { name = "entry", x = 64, y = 44, w = 120, h = 28, label = "Ab", font = Font(0, 1, 1, 20) },
        Slider
        {
            name = "volume", x = 8, y = 84, w = 120, h = 16, value = 0.5,
            railtop = "scripts/widgetthumb", railmid = "scripts/widgetthumb", railbot = "scripts/widgetthumb",
            sliderimage = "scripts/widgetthumb", sliderrollimage = "scripts/widgetthumb",
        },
        XSellWindow
        {
            name = "promo", x = 8, y = 112, w = 304, h = 120, config = "scripts/widgetsxsell.xml",
            Text { name = "descrip1", x = 0, y = 0, w = 200, h = 28, label = "", font = Font(1, 0, 1, 20) },
            Button { name = "xsellbutton1", x = 260, y = 14, graphics = { "scripts/widgetlink" }, scale = 4 },
            Text { name = "descrip2", x = 0, y = 40, w = 200, h = 28, label = "#HHHH", font = Font(1, 0, 1, 20) },
            Button { name = "xsellbutton2", x = 260, y = 54, graphics = { "scripts/widgetlink" }, scale = 4 },
        },
    },
}

SetupXSell()
