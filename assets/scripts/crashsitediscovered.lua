-- A crash site was found. The notification pump opens it with DisplayDialog and remembers the crashed
-- craft; "Deploy strike team" opens the intercept dialog for that craft.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 380, 110
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", 12, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local buttonW = 170

MakeDialog
{
    name = "crashsitediscovered",
    CSDiscoveredDialog
    {
        name = "csdiscovereddialog", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
        Text { name = "csdiscoveredtext", x = 12, y = 10, w = boxW - 24, h = 40, label = "CrashSiteDiscovered.Text",
               font = font },
        TiledButton
        {
            name = "csdiscovereddeploy", x = 12, y = boxH - 40, w = buttonW, h = 30, graphics = buttonGraphics,
            bordersize = 6, label = "CrashSiteDiscovered.Deploy", font = font, flags = centred, close = true,
            default = true,
            -- Closed first, so that the intercept dialog it opens stays when the button's close arrives.
            command = function() PopModal("crashsitediscovered"); MessageBoxClosed(); DeployStrikeTeam() end,
        },
        TiledButton
        {
            name = "csdiscoveredok", x = boxW - 12 - buttonW, y = boxH - 40, w = buttonW, h = 30,
            graphics = buttonGraphics, bordersize = 6, label = "OK", font = font, flags = centred, close = true,
            cancel = true, command = function() MessageBoxClosed() end,
        },
    },
}
