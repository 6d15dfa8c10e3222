-- The monthly funding report. The shell opens it at the month's settlement with DisplayDialog; the screen
-- fills the region rows ("reg" .. number .. "N", "MC", "TF"), the situation and the totals.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 460, 390
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", 12, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }

local function Row(number, region, y)
    return Group
    {
        ScalingText { name = "reg" .. number .. "N", x = 12, y = y, w = 180, h = 20, label = region, font = font },
        ScalingText { name = "reg" .. number .. "MC", x = 200, y = y, w = 110, h = 20, label = "", font = font },
        ScalingText { name = "reg" .. number .. "TF", x = 320, y = y, w = 120, h = 20, label = "", font = font },
    }
end

MakeDialog
{
    name = "fundingdialog",
    FundingScreen
    {
        name = "fundingscreen", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        ScalingText { name = "fundingtitle", x = 12, y = 8, w = boxW - 24, h = 22, label = "Funding.Title",
                      font = font },
        Row(1, "NA", 40),
        Row(2, "SU", 62),
        Row(3, "EU", 84),
        Row(4, "CH", 106),
        Row(5, "AU", 128),
        Row(6, "SAF", 150),
        Row(7, "NAF", 172),
        Row(8, "SA", 194),
        Row(9, "ME", 216),
        Row(10, "CA", 238),
        ScalingText { name = "situationText", x = 12, y = 266, w = boxW - 24, h = 20, label = "", font = font },
        ScalingText { name = "situationText2", x = 12, y = 288, w = boxW - 24, h = 20, label = "", font = font },
        ScalingText { name = "summary", x = 12, y = 310, w = boxW - 24, h = 20, label = "", font = font },
        ScalingText { name = "netFunding", x = 12, y = 332, w = boxW - 24, h = 20, label = "", font = font },
        TiledButton
        {
            name = "fundingok", x = math.floor((boxW - 120) / 2), y = boxH - 36, w = 120, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "OK", font = font, flags = 5, close = true,
            default = true, cancel = true, command = function() MessageBoxClosed() end,
        },
    },
}
