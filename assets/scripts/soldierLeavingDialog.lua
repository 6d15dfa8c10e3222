-- The question before the squad leaves a battle. The battle's pause menu ("abort") and the display's leave
-- button open it with DisplayDialog { "scripts/soldierLeavingDialog.lua" }. The dialog lists in "unitlist"
-- every soldier and vehicle standing outside the landing zone, who would be left behind; "NoUnitsOutside"
-- shows while nobody is. "unitlist" must lie no deeper than three levels under the dialog.
-- Leaving closes the question (and the pause menu under it) and then calls OnConfirmSoldierLeaving(true),
-- which ends the battle and opens the debriefing.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 400, 330
local white = { 1, 1, 1, 1 }
local grey = { 0.75, 0.8, 0.9, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local font = "fonts/skarvelans.mvec"
local centred = 5
local buttonW = 150
local listTop, listH = 66, 184
local listW = boxW - 32

local function Leave()
    PopModal("soldierLeavingDialog")
    PopModal("pausemenu")
    OnConfirmSoldierLeaving(true)
end

MakeDialog
{
    name = "soldierLeavingDialog",
    SoldiersLeavingDialog
    {
        name = "soldierLeavingFrame", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        ScalingText { name = "title", x = 16, y = 8, w = boxW - 32, h = 24, label = "GC.SoldiersLeaving.Title",
                      flags = centred, font = { font, 18, white } },
        Text { name = "question", x = 16, y = 36, w = boxW - 32, h = 24, label = "GC.SoldiersLeaving.Question",
               font = { font, 12, grey } },
        ListControl
        {
            name = "unitlist", x = 16, y = listTop, w = listW, h = listH, font = { font, 13, white },
            hcolor = { 0.12, 0.12, 0.2, 1 }, column1x = 4, column1w = 240, column2x = 250, column2w = listW - 270,
            TiledImage
            {
                name = "scrollbar", x = listW - 12, y = 0, w = 12, h = listH, image = "uitextures/scrollbar",
                bordersize = 1,
                NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8,
                                        image = "uitextures/scrollknob" },
            },
        },
        Text { name = "NoUnitsOutside", x = 24, y = listTop + 8, w = listW - 16, h = 40,
               label = "GC.SoldiersLeaving.NoUnitsOutside", font = { font, 13, white } },
        TiledButton
        {
            name = "leaveconfirm", x = 24, y = boxH - 46, w = buttonW, h = 30, graphics = buttonGraphics,
            bordersize = 6, label = "GC.SoldiersLeaving.Leave", font = { font, 14, white }, flags = centred,
            default = true, command = Leave,
        },
        TiledButton
        {
            name = "leavecancel", x = boxW - 24 - buttonW, y = boxH - 46, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "BUTTON_CANCEL", font = { font, 14, white },
            flags = centred, cancel = true, command = function() PopModal("soldierLeavingDialog") end,
        },
    },
}
