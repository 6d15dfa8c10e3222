-- A screen that shows the game's lists and its combo box: a list for 50 text rows with a scroll bar, a list
-- for rows in two columns whose highlights are painted over the rows, and a combo box whose drop-down opens
-- over the frame below it. A list places each row under the last one as it arrives, so the rows and the
-- entries are added by the code that shows the screen (the tests add "ListShowcase.Alpha" and the other
-- labels below). It is laid out for a 320 x 240 screen; the tests draw it and read the pixels back.
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }

-- A scroll bar of the height given, with its knob; a list sizes and places the knob itself.
local function ScrollBar(x, h)
    return TiledImage
    {
        name = "scrollbar", x = x, y = 0, w = 12, h = h, image = "uitextures/scrollbar", bordersize = 1,
        NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
    }
end

MakeDialog
{
    name = "listshowcase",
    ScalingText { name = "lstitle", x = 8, y = 4, w = 200, h = 16, label = "ListShowcase.Title", font = { font, 12, white } },
    ListControl
    {
        name = "textlist", x = 8, y = 24, w = 140, h = 100, textsize = 14, hcolor = { 0.2, 0.3, 0.6, 1 },
        font = { font, 10, white }, thcolor = { 1, 0.8, 0.2, 1 },
        ScrollBar(128, 100),
    },
    ListControl
    {
        name = "columnlist", x = 168, y = 24, w = 150, h = 80, postDrawSelection = true,
        column1x = 0, column1w = 90, column2x = 100, column2w = 30,
        ScrollBar(138, 80),
    },
    ComboBox
    {
        name = "lscombo", x = 8, y = 136, w = 140, h = 18,
        NonUniformScaledButton
        {
            name = "combobutton", x = 0, y = 0, w = 18, h = 18,
            graphics = { "uitextures/combobutton", "uitextures/combobutton", "uitextures/combobutton" },
        },
        ScalingText
        {
            name = "textlabel", x = 20, y = 0, w = 120, h = 18, label = "ListShowcase.Choose",
            font = { font, 10, white }, flags = 4,
        },
        TiledImage
        {
            name = "lscombopanel", x = 0, y = 18, w = 140, h = 64, image = "uitextures/combopanel", bordersize = 1,
            ListControl
            {
                name = "listcontrol", x = 1, y = 1, w = 138, h = 62, font = { font, 10, white },
                hcolor = { 0.2, 0.3, 0.6, 1 },
                ScrollBar(126, 62),
            },
        },
    },
    -- A frame declared after the combo box lies above its closed panel; the open drop-down covers it.
    TiledImage { name = "lscover", x = 8, y = 170, w = 140, h = 50, image = "uitextures/frametop", bordersize = 4 },
}
