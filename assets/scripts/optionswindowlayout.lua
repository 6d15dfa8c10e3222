-- The options window's layout, shared by the main menu's form (optionswindowmm.lua) and the game's
-- (optionswindow.lua). A script calls
--   dofile("scripts/optionswindowlayout.lua")(x, y, w, h, extra)
-- and gets the OptionsWindow element: its framed panel, the four sliders with their value labels "v1" to
-- "v4" (pointer and key speed, music and effects volume from 0 to 10), the custom soldier list's edit, the
-- two battle switches and the hot-key list. extra, when given, is one more child (the game's close button).
return function(x, y, w, h, extra)
    local scale = screenScaleY or 1
    local white = { 1, 1, 1, 1 }
    local font = { "fonts/skarvelans.mvec", math.floor(14 * scale), white }
    local titleFont = { "fonts/skarvelans.mvec", math.floor(20 * scale), white }
    local toggleGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over",
        "uitextures/button_pressed" }
    local leftMiddle = 4
    local rowH = math.floor(22 * scale)
    local margin = 16
    local leftW = math.floor((w - 3 * margin) / 2)
    local labelW = math.floor(leftW * 0.45)
    local sliderW = leftW - labelW - 40
    local listX = 2 * margin + leftW
    local listW = w - listX - margin

    local function SliderRow(n, name, label, minimum, maximum)
        local rowY = 56 + n * (rowH + 10)
        return Text { name = name .. "label", x = margin, y = rowY, w = labelW, h = rowH, label = label, font = font, flags = leftMiddle },
            ProgressBar
            {
                name = name, x = margin + labelW, y = rowY + 4, w = sliderW, h = rowH - 8, barheight = rowH - 8,
                slider = true, min = minimum, max = maximum,
                barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back", bgtilebordersize = 2,
                barcolor = { 0.3, 0.6, 1, 1 }, command = function() OnSliderChange(n) end,
            },
            ScalingText
            {
                name = "v" .. (n + 1), x = margin + labelW + sliderW + 8, y = rowY, w = 32, h = rowH, label = "",
                font = font, flags = leftMiddle,
            }
    end

    local function Switch(name, rowY, label, command)
        return TiledButton
            {
                name = name, x = margin, y = rowY, w = rowH, h = rowH, type = kToggle, graphics = toggleGraphics,
                bordersize = 2, command = command,
            },
            Text { name = name .. "label", x = margin + rowH + 8, y = rowY, w = leftW - rowH - 8, h = rowH, label = label, font = font, flags = leftMiddle }
    end

    local editY = 56 + 4 * (rowH + 10) + 10
    local switchY = editY + 2 * rowH + 20
    local m1, m2, m3 = SliderRow(0, "mousesens", "OptionsDialog.mousesens", 1, 20)
    local k1, k2, k3 = SliderRow(1, "keysens", "OptionsDialog.keysens", 1, 20)
    local u1, u2, u3 = SliderRow(2, "musicvol", "OptionsDialog.musicvol", 0, 10)
    local s1, s2, s3 = SliderRow(3, "sfxvol", "OptionsDialog.sfxvol", 0, 10)
    local t1, t2 = Switch("TuReserveToggle", switchY, "OptionsDialog.TuReserve", function() ToggleTuReserve() end)
    local i1, i2 = Switch("StatsIncrementsToggle", switchY + rowH + 10, "OptionsDialog.StatsIncrements",
        function() ToggleStatsIncrements() end)

    return OptionsWindow
    {
        name = "optionswindow", x = x, y = y, w = w, h = h,
        -- The panel behind the options, as the other dialogs are framed: without it the texts stand on
        -- whatever picture lies under the window.
        TiledImage { name = "optionspanel", x = 0, y = 0, w = w, h = h, image = "uitextures/frametop", bordersize = 4 },
        Text { name = "optionstitle", x = margin, y = 14, w = w - 2 * margin, h = 30, label = "OptionsDialog.Title", font = titleFont },
        m1, m2, m3, k1, k2, k3, u1, u2, u3, s1, s2, s3,
        Text { name = "customsoldierslabel", x = margin, y = editY, w = leftW, h = rowH, label = "OptionsDialog.customsoldiers", font = font, flags = leftMiddle },
        ClearingTextEdit
        {
            name = "customsoldiers", x = margin, y = editY + rowH + 4, w = leftW, h = rowH, length = 32,
            clearonfocus = false, label = options_customsoldierlist or "", font = font, underline = true,
        },
        t1, t2, i1, i2,
        Text { name = "hotkeystitle", x = listX, y = 56, w = listW, h = rowH, label = "OptionsDialog.hotkeys", font = font, flags = leftMiddle },
        ListControl
        {
            name = "hotkeylist", x = listX, y = 60 + rowH, w = listW, h = h - 60 - rowH - margin, font = font,
            TiledImage
            {
                name = "scrollbar", x = listW - 12, y = 0, w = 12, h = h - 60 - rowH - margin, image = "uitextures/scrollbar", bordersize = 1,
                NonUniformScaledImage { name = "scrollbarBtn", x = 2, y = 1, w = 8, h = 8, image = "uitextures/scrollknob" },
            },
        },
        extra,
    }
end
