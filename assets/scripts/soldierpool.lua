-- Hiring from the pool of recruits into the base the management screen shows. Opened with
-- DisplayDialog { "scripts/soldierpool.lua", count = n }: up to n recruits may be chosen (1 when count is
-- not given). The dialog lists the recruits in "poollist" (name and the six stats in its seven columns)
-- and says how many may be chosen in "header"; "hire" hires the chosen ones and closes the dialog.
local t = gDialogTable or {}
soldierPoolCount = math.max(0, math.floor(tonumber(t.count) or 1))

local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 520, 340
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", 12, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local buttonW = 140
local rowH = 20
local listW = boxW - 24
local listY = 34 + rowH

-- The name takes a third of the list, the six stats share the rest less the scroll bar.
local nameW = math.floor(listW / 3)
local statW = math.floor((listW - nameW - 12) / 6)
local list =
{
    name = "poollist", x = 12, y = listY, w = listW, h = boxH - listY - 50, font = font,
    column1x = 0, column1w = nameW,
    TiledImage
    {
        name = "scrollbar", x = listW - 12, y = 0, w = 12, h = boxH - listY - 50, image = "uitextures/scrollbar",
        bordersize = 1,
        NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
    },
}
local frame =
{
    name = "soldierpooldlg", x = 0, y = 0, w = boxW, h = boxH,
    Text { name = "header", x = 12, y = 8, w = listW, h = rowH, label = "", font = font },
    Text { name = "poolname", x = 12, y = 34, w = nameW, h = rowH, label = "personnel.Name", font = font,
           flags = centred },
}
local stats = { "personnel.Stat.AP", "personnel.Stat.Health", "personnel.Stat.Strength", "personnel.Stat.Accuracy",
    "personnel.Stat.Reflexes", "personnel.Stat.Bravery" }
for i, label in ipairs(stats) do
    local x = nameW + (i - 1) * statW
    list["column" .. (i + 1) .. "x"] = x
    list["column" .. (i + 1) .. "w"] = statW
    frame[#frame + 1] = Text { name = "poolstat" .. i, x = 12 + x, y = 34, w = statW, h = rowH, label = label,
                               font = font, flags = centred }
end
frame[#frame + 1] = ListControl(list)
frame[#frame + 1] = TiledButton
{
    name = "hire", x = 12, y = boxH - 40, w = buttonW, h = 30, graphics = buttonGraphics, bordersize = 6,
    label = "personnel.HireBtn", font = font, flags = centred, default = true,
    command = function() OnSoldierHireButton(); PopModal("soldierpool") end,
}
frame[#frame + 1] = TiledButton
{
    name = "soldierpoolcancel", x = boxW - 12 - buttonW, y = boxH - 40, w = buttonW, h = 30,
    graphics = buttonGraphics, bordersize = 6, label = "BUTTON_CANCEL", font = font, flags = centred, cancel = true,
    command = function() PopModal("soldierpool") end,
}

-- The dialog's frame and background keep the rows of the screen below from showing through the list.
MakeDialog
{
    name = "soldierpool",
    GSDialog
    {
        name = "soldierpoolframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        SoldierPoolDialog(frame),
    },
}
