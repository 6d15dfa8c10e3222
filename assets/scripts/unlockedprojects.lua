-- The two notices of newly unlocked projects share one look. A notice script calls
--   dofile("scripts/unlockedprojects.lua")(name, dialog, list, title, openLabel, open)
-- with its modal layer's name, its dialog class (which fills the text child named list with the new
-- projects and stacks the children of "backgroundimage" top to bottom), the title and button labels, and
-- the function that opens the matching page of the first base. Each button closes the notice before its
-- function runs, so that the page it opens is not taken down with the notice.
return function(name, dialog, list, title, openLabel, open)
    local screenW = screenResolutionW or 1024
    local screenH = screenResolutionH or 768
    local boxW = 380
    local innerW = boxW - 16
    local white = { 1, 1, 1, 1 }
    local gold = { 206 / 255, 162 / 255, 31 / 255, 1 }
    local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
    local font = { "fonts/skarvelans.mvec", 12, white }
    local titleFont = { "fonts/skarvelans.mvec", 14, gold }
    local centred = 5
    local buttonW = math.floor((innerW - 24) / 2)
    MakeDialog
    {
        name = name,
        dialog
        {
            name = name .. "dlg", x = math.floor((screenW - boxW) / 2), y = math.floor(screenH / 3), w = boxW, h = 40,
            TiledImage
            {
                name = "backgroundimage", x = 0, y = 0, w = boxW, h = 120, image = "uitextures/transparent",
                -- Stacked in the order of the child list, the newest first: the buttons go at the bottom.
                Window
                {
                    name = name .. "buttons", x = 8, y = 0, w = innerW, h = 30,
                    TiledButton
                    {
                        name = name .. "open", x = 0, y = 0, w = buttonW, h = 30, graphics = buttonGraphics,
                        bordersize = 6, label = openLabel, font = font, flags = centred,
                        command = function() PopModal(name); open() end,
                    },
                    TiledButton
                    {
                        name = name .. "ok", x = innerW - buttonW, y = 0, w = buttonW, h = 30,
                        graphics = buttonGraphics, bordersize = 6, label = "OK", font = font, flags = centred,
                        default = true, cancel = true, command = function() PopModal(name) end,
                    },
                },
                ScalingText { name = list, x = 8, y = 0, w = innerW, h = 400, label = "#", font = font },
                ScalingText { name = name .. "title", x = 8, y = 0, w = innerW, h = 22, label = title, font = titleFont },
            },
        },
    }
end
