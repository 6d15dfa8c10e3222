-- The geoscape's pause menu, opened by Escape (DoModal). Time stands while it is open. "save" and "load" open
-- the save and load window above it; "save" is disabled in an ironman campaign. "options" opens the options
-- above it. Quitting ends the campaign for the main menu.
local t = gPauseMenuButtons
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local font = { "fonts/skarvelans.mvec", 16, { 1, 1, 1, 1 } }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local buttonW, buttonH, gap = 220, 32, 10

-- The buttons from the top: the battle's menu passes its own list in gPauseMenuButtons.
local buttons = t or
{
    { "resume", "PauseMenu.Resume", function() PopModal("pausemenu") end },
    { "save", "PauseMenu.Save", function() SaveGame() DisplayDialog { "scripts/saveloadwindow.lua", saveMode = true } end },
    { "load", "PauseMenu.Load", function() LoadGame() DisplayDialog { "scripts/saveloadwindow.lua" } end },
    { "options", "PauseMenu.Options", function() DoModal("scripts/optionswindow.lua") end },
    { "quit", "PauseMenu.Quit", function() QuitButton() end },
}
gPauseMenuButtons = nil

local boxW = buttonW + 40
local boxH = 56 + #buttons * (buttonH + gap)
local menu =
{
    name = "pausemenuwindow", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
    w = boxW, h = boxH,
    ScalingText { name = "title", x = 20, y = 10, w = buttonW, h = 28, label = "PauseMenu.Title", flags = centred,
        font = font },
}
for index, button in ipairs(buttons) do
    menu[#menu + 1] = TiledButton
    {
        name = button[1], x = 20, y = 46 + (index - 1) * (buttonH + gap), w = buttonW, h = buttonH,
        graphics = buttonGraphics, bordersize = 6, label = button[2], font = font, flags = centred,
        command = button[3],
    }
end

MakeDialog { name = "pausemenu", PauseMenu(menu) }
