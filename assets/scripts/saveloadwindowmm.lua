-- The main menu's load window, built into the main menu's dialog host (the parent the menu runs this
-- script under) and replaced when another of the menu's dialogs opens. Larger rows: the number, the save's
-- name, in-game date and funds, and the time of saving with the difficulty. "NoSave" says that there is
-- nothing to load until the first row is listed. "load" (or a double click on a row) loads the picked save
-- and leaves the main menu.
local hostW = math.floor(mainMenuHostW or 560)
local hostH = math.floor(mainMenuHostH or 420)
local scale = mmScaleY or 1
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local textSize = math.max(10, math.floor(14 * scale))
local listTop = 44
local listW = hostW - 32
local buttonW, buttonH = 136, 30
local listH = hostH - listTop - buttonH - 32

local list =
{
    name = "savelist", x = 16, y = listTop, w = listW, h = listH, font = { font, textSize, white },
    hcolor = { 0.2, 0.3, 0.6, 1 },
    column1x = 0, column1w = math.floor(listW * 0.6), column2x = math.floor(listW * 0.6),
    column2w = listW - 12 - math.floor(listW * 0.6),
    TiledImage
    {
        name = "scrollbar", x = listW - 12, y = 0, w = 12, h = listH, image = "uitextures/scrollbar", bordersize = 1,
        NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
    },
}

MakeDialog
{
    SaveLoadWindow
    {
        name = "saveloadwindowmm", x = 0, y = 0, w = hostW, h = hostH, hasExternalBorders = false,
        -- The panel frames the window as the menu's other dialogs are framed.
        TiledImage { name = "saveloadpanel", x = 0, y = 0, w = hostW, h = hostH, image = "uitextures/frametop",
                     bordersize = 4 },
        ScalingText { name = "title", x = 16, y = 10, w = listW, h = 24, label = "", flags = centred,
            font = { font, math.floor(18 * scale), white } },
        ListControl(list),
        ScalingText { name = "NoSave", x = 16, y = listTop + 20, w = listW, h = 24, label = "SaveGameDialog.NoSave",
            flags = centred, font = { font, textSize, white } },
        TiledButton
        {
            name = "load", x = 16, y = hostH - buttonH - 16, w = buttonW, h = buttonH, graphics = buttonGraphics,
            bordersize = 6, label = "SaveGameDialog.Load", font = { font, 14, white }, flags = centred, default = true,
            command = function() if LoadGame() then PopModal("mainmenu") end end,
        },
        TiledButton
        {
            name = "deleteGame", x = 24 + buttonW, y = hostH - buttonH - 16, w = buttonW, h = buttonH,
            graphics = buttonGraphics, bordersize = 6, label = "SaveGameDialog.Delete", font = { font, 14, white },
            flags = centred, command = function() DeleteGame() end,
        },
    }
}
