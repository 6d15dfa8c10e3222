-- The debriefing at the end of a battle. The battle opens it as a modal dialog named "debrief"; the
-- "EndCombat" window settles the battle's outcome for the campaign while it is built and fills the children
-- it finds by name: "missionStatus", the result box ("resultBox" with its dotted labels and ratings inside
-- "dottedLabelsCtr"), "itemslist" with "TotalSale" and "TotalSaleValue", and "soldierslist". Closing the
-- dialog hands the result to the battle, which then returns to the geoscape.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
-- The squad list's rows are (list height - 60) / 12 high and hold three lines of a third of that each: the
-- box is as tall as the screen allows (up to 740), so that a line holds the list's 12 point font.
local boxW, boxH = 760, math.max(560, math.min(740, screenH - 28))
local white = { 1, 1, 1, 1 }
local grey = { 0.75, 0.8, 0.9, 1 }
local font = "fonts/skarvelans.mvec"
local centred = 5
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local margin = 16
local leftW = 330
local rightX = margin * 2 + leftW
local rightW = boxW - rightX - margin
local lineH = 20
local itemsTop, itemsH = 270, boxH - 338
local soldiersTop, soldiersH = 46, boxH - 114

local function Scrollbar(listW, listH)
    return TiledImage
    {
        name = "scrollbar", x = listW - 12, y = 0, w = 12, h = listH, image = "uitextures/scrollbar", bordersize = 1,
        NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
    }
end

local function Count(name, caption, row)
    return DottedLabel
    {
        name = name, x = 0, y = row * lineH, w = leftW - 90, h = lineH, left = caption, right = "",
        font = { font, 13, white },
    }
end

local function Rating(name, row)
    return ScalingText { name = name, x = leftW - 86, y = row * lineH, w = 86, h = lineH, label = "",
                         flags = centred, font = { font, 13, white } }
end

MakeDialog
{
    name = "debrief",
    EndCombat
    {
        name = "endcombat", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        ScalingText { name = "title", x = margin, y = 8, w = leftW, h = 26, label = "GC.MissionEnd.Title",
                      font = { font, 20, white } },
        ScalingText { name = "missionStatus", x = margin, y = 36, w = leftW, h = 26, label = "",
                      font = { font, 18, white } },
        Window
        {
            name = "resultBox", x = margin, y = 74, w = leftW, h = lineH * 8,
            DottedLabelsContainer
            {
                name = "dottedLabelsCtr", x = 0, y = 0, w = leftW, h = lineH * 8, leftPadding = 2, rightPadding = 2,
                Count("aliensKilled", "GC.MissionEnd.AliensKilled", 0),
                Count("skarvelansLost", "GC.MissionEnd.SoldiersLost", 2),
                Count("vehiclesLost", "GC.MissionEnd.VehiclesLost", 3),
                Count("survivingLocalForces", "GC.MissionEnd.SurvivingLocalForces", 5),
                Count("survivingCivilians", "GC.MissionEnd.SurvivingCivilians", 6),
            },
            Rating("aliensKilledRating", 0),
            Rating("unitsLostRating", 3),
            Rating("survivorsRating", 6),
        },
        ScalingText { name = "itemsTitle", x = margin, y = itemsTop - 26, w = leftW, h = 22,
                      label = "GC.MissionEnd.Recovered", font = { font, 15, grey } },
        ListControl
        {
            name = "itemslist", x = margin, y = itemsTop, w = leftW, h = itemsH, font = { font, 12, white },
            hcolor = { 0.08, 0.08, 0.16, 1 }, column1x = 4, column1w = 170, column2x = 180, column2w = leftW - 196,
            Scrollbar(leftW, itemsH),
        },
        ScalingText { name = "TotalSale", x = margin + 180, y = itemsTop + itemsH + 4, w = 70, h = 22,
                      label = "GC.MissionEnd.TotalSale", font = { font, 13, grey } },
        ScalingText { name = "TotalSaleValue", x = margin + leftW - 90, y = itemsTop + itemsH + 4, w = 80, h = 22,
                      label = "", flags = 2, font = { font, 13, white } },
        ScalingText { name = "soldiersTitle", x = rightX, y = 16, w = rightW, h = 22,
                      label = "GC.MissionEnd.Soldiers", font = { font, 15, grey } },
        ListControl
        {
            name = "soldierslist", x = rightX, y = soldiersTop, w = rightW, h = soldiersH, font = { font, 12, white },
            hcolor = { 0.08, 0.08, 0.16, 1 }, column1x = 0, column1w = rightW - 16,
            Scrollbar(rightW, soldiersH),
        },
        TiledButton
        {
            name = "debriefclose", x = boxW - margin - 150, y = boxH - 46, w = 150, h = 30, graphics = buttonGraphics,
            bordersize = 6, label = "GC.MissionEnd.Continue", font = { font, 14, white }, flags = centred,
            default = true, cancel = true, command = function() PopModal("debrief") end,
        },
    },
}
