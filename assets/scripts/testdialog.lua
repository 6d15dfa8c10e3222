-- A small dialog for the window-system tests: a title, a picture and three buttons on a panel.
-- "ok" counts its presses in gOkPresses and closes the dialog with the value 1 (its command is set
-- after the description, by name); "cancel" is a close button, so the dialog returns its name;
-- "more" opens this dialog once more on top of itself and keeps what that one returned in gInnerResult.
-- The title is the dialog table's "title" when there is one.
local title = gDialogTable.title or "#Test dialog"

MakeDialog
{
    name = "testdialog",
    Window
    {
        name = "panel", x = 16, y = 16, w = 128, h = 88,
        Text { name = "title", x = 4, y = 2, w = 120, h = 14, label = title },
        Bitmap { name = "picture", image = "scripts/testdialog", x = 4, y = 20, scale = 4 },
        Button
        {
            name = "ok", x = 44, y = 20, w = 36, h = 16,
            Text { name = "oklabel", x = 0, y = 0, w = 36, h = 16, label = "#OK" },
        },
        Button
        {
            name = "cancel", close = true, x = 84, y = 20, w = 40, h = 16,
            Text { name = "cancellabel", x = 0, y = 0, w = 40, h = 16, label = "#Cancel" },
        },
        Button
        {
            name = "more", x = 44, y = 60, w = 80, h = 16,
            command = function()
                gInnerResult = DisplayDialog { "scripts/testdialog.lua", title = "#Inner" }
            end,
            Text { name = "morelabel", x = 0, y = 0, w = 80, h = 16, label = "#More" },
        },
    },
}

SetCommand("ok", function()
    gOkPresses = (gOkPresses or 0) + 1
    CloseWindow(1)
end)
