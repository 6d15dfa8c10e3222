-- The campaign's endings share one screen: a GameOverScreen filling the screen with the ending's picture
-- behind a title, a text and a button that leaves the game. An ending script calls
--   dofile("scripts/endingscreen.lua")(name, picture, title, text)
-- with its modal window's name, its picture and its two string-table labels.
return function(name, picture, title, text)
    local screenW = screenResolutionW or 1024
    local screenH = screenResolutionH or 768
    local white = { 1, 1, 1, 1 }
    local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
    MakeDialog
    {
        name = name,
        GameOverScreen
        {
            name = name .. "screen", x = 0, y = 0, w = screenW, h = screenH, image = picture,
            Text { name = name .. "title", x = 0, y = math.floor(screenH * 0.05), w = screenW, h = 40, label = title,
                   font = { "fonts/skarvelans.mvec", 28, white }, flags = 5 },
            Text { name = name .. "text", x = math.floor(screenW * 0.2), y = math.floor(screenH * 0.7),
                   w = math.floor(screenW * 0.6), h = 60, label = text,
                   font = { "fonts/skarvelans.mvec", 14, white }, flags = 5 },
            TiledButton
            {
                name = name .. "quit", x = math.floor((screenW - 160) / 2), y = screenH - 60, w = 160, h = 30,
                graphics = buttonGraphics, bordersize = 6, label = "Ending.Quit",
                font = { "fonts/skarvelans.mvec", 14, white }, flags = 5,
                command = function() MainMenuExitGame() end,
            },
        },
    }
end
