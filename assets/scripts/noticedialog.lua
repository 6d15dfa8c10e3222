-- The geoscape's notice dialogs share one look: a box in the middle of the screen with a line per text
-- and a row of buttons, the last of which Enter and Escape press. A notice script calls
--   dofile("scripts/noticedialog.lua")(name, texts, buttons)
-- with its dialog's name, its texts in order (finished texts begin with "#" and are shown as they are,
-- whatever they hold; a missing one stays empty) and its buttons as { label, function } pairs. Every
-- button closes the dialog before its function runs. The texts are the dialog's children name .. "text1"
-- .., the buttons name .. "button1" ... A dialog with many buttons may ask for a wider box. A dialog whose
-- texts are values gives their captions (string-table labels, "" for none) in the same order: each shows
-- before its value as name .. "caption1" ..., the value beside it.
return function(name, texts, buttons, textLines, boxWidth, captions)
    local screenW = screenResolutionW or 1024
    local screenH = screenResolutionH or 768
    local lineH = 20
    -- A notice of one message has room for it to wrap over a few lines.
    local lines = textLines or (#texts == 1 and 3 or #texts)
    local boxW, boxH = boxWidth or 380, 70 + lineH * lines
    local white = { 1, 1, 1, 1 }
    local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
    local font = { "fonts/skarvelans.mvec", 12, white }
    local captionFont = { "fonts/skarvelans.mvec", 12, { 0.7, 0.85, 1, 1 } }
    local centred = 5
    local buttonW = 112
    local frame =
    {
        name = name .. "frame", x = math.floor((screenW - boxW) / 2), y = math.floor((screenH - boxH) / 2),
        w = boxW, h = boxH,
    }
    local captionW = 120
    for index = 1, #texts do
        local y = 10 + lineH * (index - 1)
        local indent = 0
        if captions and captions[index] and captions[index] ~= "" then
            indent = captionW
            frame[#frame + 1] = Text
            {
                name = name .. "caption" .. index, x = 12, y = y, w = captionW - 8, h = lineH,
                label = captions[index], font = captionFont,
            }
        end
        frame[#frame + 1] = Text
        {
            name = name .. "text" .. index, x = 12 + indent, y = y, w = boxW - 24 - indent,
            h = lineH * (index == #texts and lines - #texts + 1 or 1), label = texts[index] or "", font = font,
        }
    end
    for index = 1, #buttons do
        local last = index == #buttons
        local action = buttons[index][2]
        frame[#frame + 1] = TiledButton
        {
            name = name .. "button" .. index, x = 8 + (index - 1) * (buttonW + 8), y = boxH - 40, w = buttonW,
            h = 30, graphics = buttonGraphics, bordersize = 6, label = buttons[index][1], font = font,
            flags = centred, close = true, default = last, cancel = last,
            -- The notice is gone before the button's function runs: a dialog the function opens (the
            -- intercept dialog, say) is then not taken down with the notice when its close arrives.
            command = function() PopModal(name); action() end,
        }
    end
    MakeDialog { name = name, GSDialog(frame) }
end
