-- The role picture chooser that the role editor opens with DoModal: every role picture in a list
-- ("roleimagelist"), which the ChangeRoleImage fills and opens on the role's picture. "ok" hands the
-- selected picture to the role editor's OnRoleImageSelectFinished; for a new role the name dialog
-- follows.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local scale = math.max(0.75, screenH / 1080)
local white = { 1, 1, 1, 1 }
local font = "fonts/skarvelans.mvec"
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local picture = math.floor(128 * scale)
local scrollW = 12
local listW = picture + scrollW + 4
local listH = picture * 3 + 4
local boxW = math.max(listW + 32, 280)
local boxH = listH + 96
local buttonW = 112

MakeDialog
{
    name = "changeroleimagedlg",
    ChangeRoleImage
    {
        name = "changeroleimage", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH, movable = true,
        ScalingText { name = "changeroleimagetitle", x = 16, y = 10, w = boxW - 32, h = 24,
            label = "SEQ.Role.Picture", flags = centred, font = { font, 16, white } },
        ListControl
        {
            name = "roleimagelist", x = math.floor((boxW - listW) / 2), y = 40, w = listW, h = listH,
            column1x = 0, column1w = picture, hcolor = { 0.2, 0.3, 0.6, 1 }, font = { font, 12, white },
            TiledImage
            {
                name = "scrollbar", x = listW - scrollW, y = 0, w = scrollW, h = listH,
                image = "uitextures/scrollbar", bordersize = 1,
                NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8,
                    image = "uitextures/scrollknob" },
            },
        },
        TiledButton
        {
            name = "ok", x = 16, y = boxH - 44, w = buttonW, h = 30, graphics = buttonGraphics, bordersize = 6,
            label = "BUTTON_OK", font = { font, 14, white }, flags = centred, default = true,
            -- The editor reads the selection before the chooser closes.
            command = function() OnRoleImageSelectFinished() PopModal("changeroleimagedlg") end,
        },
        TiledButton
        {
            name = "cancel", x = boxW - 16 - buttonW, y = boxH - 44, w = buttonW, h = 30, graphics = buttonGraphics,
            bordersize = 6, label = "BUTTON_CANCEL", font = { font, 14, white }, flags = centred, cancel = true,
            command = function() PopModal("changeroleimagedlg") end,
        },
    },
}
