-- The in-game save and load window, above the pause menu. The pause menu opens it with
--   DisplayDialog { "scripts/saveloadwindow.lua", saveMode = true }   (the save form)
--   DisplayDialog { "scripts/saveloadwindow.lua" }                    (the load form)
-- Both forms list the saves in "savelist" (name, in-game date, funds, time of saving) and have the name edit
-- "savename"; in the save form the player types a name there (or picks a row to take its name) and
-- "save" writes the campaign, in the load form "load" loads the picked save and closes the pause menu.
-- A double click on a row presses the form's button. The window closes itself after a save.
local t = gDialogTable or {}
local saveMode = t.saveMode == true
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 640, 400
local font = "fonts/skarvelans.mvec"
local white = { 1, 1, 1, 1 }
local grey = { 0.75, 0.8, 0.9, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local listTop, listH = 60, 240
local listW = boxW - 32
local buttonW, buttonH = 136, 30
local buttonY = boxH - 46
-- x, width and heading of each column.
local columns =
{
    { 0, 200, "SaveGameDialog.Name" }, { 200, 130, "SaveGameDialog.GameDate" },
    { 330, 110, "SaveGameDialog.Funds" }, { 440, 150, "SaveGameDialog.Saved" },
}

local list =
{
    name = "savelist", x = 16, y = listTop, w = listW, h = listH, font = { font, 12, white },
    hcolor = { 0.2, 0.3, 0.6, 1 },
    TiledImage
    {
        name = "scrollbar", x = listW - 12, y = 0, w = 12, h = listH, image = "uitextures/scrollbar", bordersize = 1,
        NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
    },
}
for index, column in ipairs(columns) do
    list["column" .. index .. "x"] = column[1]
    list["column" .. index .. "w"] = column[2]
end

local function Button(name, x, label, command, extra)
    local button =
    {
        name = name, x = x, y = buttonY, w = buttonW, h = buttonH, graphics = buttonGraphics, bordersize = 6,
        label = label, font = { font, 14, white }, flags = centred, command = command,
    }
    for key, value in pairs(extra or {}) do
        button[key] = value
    end
    return TiledButton(button)
end

local frame =
{
    name = "saveloadwindow", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
    w = boxW, h = boxH, movable = true, saveMode = saveMode,
    ScalingText { name = "title", x = 16, y = 10, w = boxW - 32, h = 24, label = "", flags = centred,
        font = { font, 18, white } },
}
for index, column in ipairs(columns) do
    frame[#frame + 1] = ScalingText
    {
        name = "heading" .. index, x = 16 + column[1], y = listTop - 20, w = column[2], h = 18, label = column[3],
        flags = centred, font = { font, 11, grey },
    }
end
frame[#frame + 1] = ListControl(list)
frame[#frame + 1] = ClearingTextEdit
{
    name = "savename", x = 16, y = listTop + listH + 10, w = listW, h = 22, length = 48, clearonfocus = false,
    label = "", font = { font, 14, white }, underline = true, updateeverykey = true, notifyenter = true,
}
frame[#frame + 1] = Button("save", 16, "SaveGameDialog.Save", function() SaveGame() end)
frame[#frame + 1] = Button("load", 16, "SaveGameDialog.Load",
    function() if LoadGame() then PopModal("pausemenu") end end)
frame[#frame + 1] = Button("deleteGame", 24 + buttonW, "SaveGameDialog.Delete", function() DeleteGame() end)
frame[#frame + 1] = Button("close", boxW - 16 - buttonW, "SaveGameDialog.Close",
    function() PopModal("saveload") end, { cancel = true })

MakeDialog { name = "saveload", SaveLoadWindow(frame) }
