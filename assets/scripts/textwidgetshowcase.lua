-- A screen that shows each of the game's text widgets: scaling texts (translated, written as they are,
-- turned, outlined, coloured under the mouse), an edit with a placeholder, a column of dotted labels whose
-- leaders line up, and three progress bars (one split in two colours, one vertical, one slider). It is laid
-- out for a 320 x 240 screen; the tests draw it and read the pixels back.
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local green = { 0, 1, 0, 1 }
local red = { 1, 0, 0, 1 }
local blue = { 0, 0, 1, 1 }

local function Stat(name, y, left, right)
    return DottedLabel
    {
        name = name, x = 0, y = y, w = 150, h = 16,
        font = { font, 12, white }, dotscolor = { 1, 1, 0, 1 }, left = left, right = right,
    }
end

MakeDialog
{
    name = "textwidgetshowcase",
    ScalingText
    {
        name = "sctitle", x = 8, y = 4, w = 150, h = 20, label = "Showcase.Title",
        font = { font, 14, white }, outline = 1,
    },
    ScalingText
    {
        name = "schover", x = 8, y = 28, w = 150, h = 24, label = "#HOVER ME",
        font = { font, 20, green }, hoverFontColor = red, flags = 16,
    },
    ScalingText
    {
        name = "scliteral", x = 8, y = 56, w = 150, h = 18, label = "#As written, underlined",
        font = { font, 12, white }, underlined = true,
    },
    ScalingText
    {
        name = "scrotated", x = 290, y = 8, w = 80, h = 20, label = "#Turned",
        font = { font, 14, white }, rotation = 90, rotationOriginX = 0, rotationOriginY = 0,
    },
    ClearingTextEdit
    {
        name = "scedit", x = 8, y = 80, w = 150, h = 20, length = 16,
        font = { font, 14, white }, emptytext = "Enter a name",
    },
    DottedLabelsContainer
    {
        name = "scstats", x = 8, y = 104, w = 150, h = 52, justifyDots = true, leftPadding = 2, rightPadding = 2,
        Stat("scstrength", 0, "Stat.Strength", "#52"),
        Stat("scaccuracy", 18, "Stat.Accuracy", "#61"),
        Stat("sctimeunits", 36, "Stat.TimeUnits", "#7"),
    },
    ProgressBar
    {
        name = "scsplit", x = 8, y = 160, w = 200, h = 28, barheight = 12,
        font = { font, 12, white }, barcolor = red, barcolor2 = blue,
        barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 2,
        min = 0, max = 100,
    },
    ProgressBar
    {
        name = "scvertical", x = 230, y = 120, w = 12, h = 80, barheight = 12, vertical = true,
        font = { font, 0, white }, barcolor = green,
        barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 2,
        min = 0, max = 10,
    },
    ProgressBar
    {
        name = "scslider", x = 8, y = 200, w = 200, h = 28, barheight = 12, slider = true, percent = true,
        font = { font, 12, white }, barcolor = { 1, 1, 0, 1 },
        barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 2,
        min = 0, max = 100,
    },
}
