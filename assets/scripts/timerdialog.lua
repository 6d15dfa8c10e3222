-- The timer of the explosive in the soldier's active hand. The battle's weapon button opens it with
-- DisplayDialog { "scripts/timerdialog.lua" }. Each button calls SetTimer with its turns (-1 disarms) and
-- closes the dialog; setting costs the soldier action points, and nothing changes when they are missing.
-- A right click on the dialog disarms the charge and closes it.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", 12, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local turns = { 1, 2, 3, 4, 5 }
local buttonW, buttonH, gap = 56, 30, 8
local boxW = gap + (#turns + 1) * (buttonW + gap) + 40
local boxH = 86

local function TimerButton(index, label, value, width)
    return TiledButton
    {
        name = "timerbutton" .. index, x = gap + (index - 1) * (buttonW + gap), y = boxH - buttonH - 10,
        w = width or buttonW, h = buttonH, graphics = buttonGraphics, bordersize = 6, label = label, font = font,
        flags = centred,
        command = function() SetTimer(value); PopModal("timerDialog") end,
    }
end

local dialog =
{
    name = "timerDialogWnd", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
    w = boxW, h = boxH,
    NonUniformScaledImage { name = "timerdialogbg", x = 0, y = 0, w = boxW, h = boxH,
                            image = "uitextures/markers/namebg" },
    Text { name = "timerdialogtitle", x = 10, y = 10, w = boxW - 20, h = 24, label = "GC.TimerDialog.Title",
           font = font, flags = centred },
}
for index, value in ipairs(turns) do
    dialog[#dialog + 1] = TimerButton(index, "#" .. value, value)
end
dialog[#dialog + 1] = TimerButton(#turns + 1, "GC.TimerDialog.Disarm", -1, buttonW + 40)

MakeDialog { name = "timerDialog", TimerDialog(dialog) }
