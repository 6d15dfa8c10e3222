-- The soldier roles in a list, one row each with the role's picture and name (scripts/roleedititem.lua),
-- and a last row that adds a role while there is room. The role menu and the role editor share this look:
--   dofile("scripts/rolelist.lua")(title)
-- The modal window is "roleeditor"; its RoleEdit fills "listcontrol" itself. A left click on a role gives
-- it to the soldier shown and closes the list; a right click on a name renames the role, on a picture
-- chooses another picture for it.
return function(title)
    local screenW = screenResolutionW or 1024
    local screenH = screenResolutionH or 768
    local scale = math.max(0.75, screenH / 1080)
    local white = { 1, 1, 1, 1 }
    local grey = { 0.75, 0.8, 0.9, 1 }
    local font = "fonts/skarvelans.mvec"
    local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
    local centred = 5
    local boxW = math.floor(420 * scale)
    local rowH = math.floor(56 * scale)
    local listH = rowH * 8 + 8
    local boxH = 122 + listH
    local listW = boxW - 32
    local scrollW = 12

    -- The rows' size, read by scripts/roleedititem.lua.
    roleEditRowWidth = listW - scrollW - 2
    roleEditRowHeight = rowH
    roleEditTextSize = math.max(12, math.floor(18 * scale))

    MakeDialog
    {
        name = "roleeditor",
        RoleEdit
        {
            name = "roleedit", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
            w = boxW, h = boxH, movable = true,
            ScalingText { name = "roleedittitle", x = 16, y = 10, w = boxW - 32, h = 26, label = title,
                flags = centred, font = { font, 18, white } },
            ScalingText { name = "roleedithint", x = 16, y = 38, w = boxW - 32, h = 30, label = "SEQ.Role.Hint",
                flags = centred, font = { font, 11, grey } },
            ListControl
            {
                name = "listcontrol", x = 16, y = 74, w = listW, h = listH, drawSelection = false,
                font = { font, roleEditTextSize, white },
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
                name = "close", x = math.floor((boxW - 160) / 2), y = boxH - 42, w = 160, h = 30,
                graphics = buttonGraphics, bordersize = 6, label = "Close", font = { font, 14, white },
                flags = centred, cancel = true, command = function() PopModal("roleeditor") end,
            },
        },
    }
end
