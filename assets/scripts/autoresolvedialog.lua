-- The outcome of an interception resolved without the air-combat screen (by the player's choice, or an
-- air strike). The geoscape opens it with DisplayDialog { "scripts/autoresolvedialog.lua" }; the fight is
-- decided when the dialog is made, and the dialog fills its title, text, picture, the three rows of the
-- player's aircraft (name, health, ammunition, fuel) and the labels of its buttons itself.
-- "selectnewtarget" (only enabled after a win with an aircraft left) lets the player click a new course
-- for the flight on the map; "returntobase" sends it home, or only closes the dialog after a loss, when
-- no aircraft is left to send.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 460, 300
local white = { 1, 1, 1, 1 }
local grey = { 0.75, 0.8, 0.9, 1 }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local font = "fonts/skarvelans.mvec"
local centred = 5
local imageW, imageH = 120, 90
local rowTop, rowH = 150, 22
local columns = { { "N", 16, 150 }, { "H", 170, 80 }, { "A", 254, 80 }, { "C", 338, 80 } }

local frame =
{
    name = "autoresolveframe", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
    w = boxW, h = boxH,
    NonUniformScaledImage { name = "image", x = 16, y = 14, w = imageW, h = imageH },
    ScalingText { name = "title", x = 148, y = 14, w = boxW - 164, h = 24, label = "#", font = { font, 18, white } },
    ScalingText { name = "text", x = 148, y = 44, w = boxW - 164, h = 80, label = "#", font = { font, 12, white } },
}
local headings = { N = "ACAutoresolveDlg.Aircraft", H = "ACAutoresolveDlg.Health", A = "ACAutoresolveDlg.Ammo",
    C = "ACAutoresolveDlg.Fuel" }
for _, column in ipairs(columns) do
    frame[#frame + 1] = ScalingText
    {
        name = "heading" .. column[1], x = column[2], y = rowTop - 22, w = column[3], h = 18,
        label = headings[column[1]], font = { font, 11, grey },
    }
end
for row = 1, 3 do
    for _, column in ipairs(columns) do
        frame[#frame + 1] = ScalingText
        {
            name = "icp" .. row .. column[1], x = column[2], y = rowTop + (row - 1) * rowH, w = column[3], h = rowH,
            label = "#", font = { font, 12, white },
        }
    end
end
frame[#frame + 1] = TiledButton
{
    name = "selectnewtarget", x = 24, y = boxH - 46, w = 180, h = 30, graphics = buttonGraphics, bordersize = 6,
    label = "ACAutoresolveDlg.SelectNewTarget", font = { font, 14, white }, flags = centred, close = true,
    command = function() RedirectAircraft() end,
}
frame[#frame + 1] = TiledButton
{
    name = "returntobase", x = boxW - 204, y = boxH - 46, w = 180, h = 30, graphics = buttonGraphics,
    bordersize = 6, label = "RETURNTOBASE", font = { font, 14, white }, flags = centred, close = true,
    default = true, cancel = true, command = function() ReturnHome() end,
}

MakeDialog { name = "autoresolvedialog", ACAutoresolveDialog(frame) }
