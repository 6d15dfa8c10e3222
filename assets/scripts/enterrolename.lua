-- The dialog in which the player names a soldier role. The role editor publishes the name to edit as
-- rolenameeditvalue, opens this with DoModal and reads the edit "rolenameeditfield" in its own
-- OnRoleNameEditFinished, which closes the dialog. Enter in the edit presses "ok".
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local boxW, boxH = 320, 120
local white = { 1, 1, 1, 1 }
local font = { "fonts/skarvelans.mvec", 14, white }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
local centred = 5
local buttonW = 112

MakeDialog
{
    name = "enterrolenamedlg",
    EnterRoleName
    {
        name = "enterrolename", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 3),
        w = boxW, h = boxH,
        Text { name = "enterrolenametitle", x = 12, y = 10, w = boxW - 24, h = 20, label = "personnel.RoleName",
               font = font },
        ClearingTextEdit
        {
            name = "rolenameeditfield", x = 12, y = 38, w = boxW - 24, h = 22, length = 24, clearonfocus = false,
            label = rolenameeditvalue or "", font = font, underline = true, notifyenter = true,
        },
        TiledButton
        {
            name = "ok", x = 12, y = boxH - 40, w = buttonW, h = 30, graphics = buttonGraphics, bordersize = 6,
            label = "BUTTON_OK", font = font, flags = centred, command = function() OnRoleNameEditFinished() end,
        },
        TiledButton
        {
            name = "cancel", x = boxW - 12 - buttonW, y = boxH - 40, w = buttonW, h = 30, graphics = buttonGraphics,
            bordersize = 6, label = "BUTTON_CANCEL", font = font, flags = centred, cancel = true,
            command = function() PopModal("enterrolenamedlg") end,
        },
    },
}
