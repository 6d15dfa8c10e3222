-- The main menu: the title menu "mainmenuimpl" shows the operations room picture through the screen, with
-- its console loops, and holds the clipboard panel (the game's title over a strip of menu buttons) and the
-- dialog host. A menu button opens its dialog in the host; the picture scrolls down while the clipboard
-- slides up until only its button strip shows, so the player can move between the dialogs. Escape
-- scrolls back.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local scaleX = mmScaleX or 1
local scale = mmScaleY or 1
local centred = 5
local titleSize = math.floor(72 * scale)
local subtitleSize = math.floor(24 * scale)
-- The clipboard hangs from the top of the screen; its button strip is the part that stays in view when it
-- slides up, as high as the menu keeps (130 at the menu's horizontal scale).
local clipW = math.floor(math.min(screenW - 40, 560 * scaleX))
local clipH = math.floor(screenH * 0.6)
local stripH = math.floor(130 * scaleX)
local buttonW = math.floor((clipW - 100) / 4)
local buttonH = math.floor(math.min(44 * scale, stripH - 20))
local buttonY = clipH - stripH + math.floor((stripH - buttonH) / 2)
local buttonFont = { "fonts/skarvelans.mvec", math.floor(18 * scale), { 1, 1, 1, 1 } }
local buttonGraphics = { "uitextures/button_normal", "uitextures/button_pressed", "uitextures/button_over" }
-- The dialogs lie below the clipboard's strip once it has slid up.
local hostY = stripH + 20
local hostW = math.floor(math.min(screenW - 40, 760 * scaleX))
local hostH = screenH - hostY - 20
-- The dialog scripts lay themselves out in the host's size.
mainMenuHostW, mainMenuHostH = hostW, hostH

local function MenuButton(name, index, label, command)
    return TiledButton
    {
        name = name, x = 20 + index * (buttonW + 20), y = buttonY, w = buttonW, h = buttonH,
        graphics = buttonGraphics, bordersize = 6, label = label, font = buttonFont, flags = centred,
        command = command,
    }
end

MakeDialog
{
    name = "mainmenu",
    TitleMenu
    {
        name = "mainmenuimpl", x = 0, y = 0, w = screenW, h = screenH, image = "backgrounds/mainmenu/room",
        loadNow = true,
        Window { name = "dialoghost", x = math.floor((screenW - hostW) / 2), y = hostY, w = hostW, h = hostH },
        Window
        {
            name = "clipboard", x = math.floor((screenW - clipW) / 2), y = 0, w = clipW, h = clipH,
            TiledImage { name = "clipboardpanel", x = 0, y = 0, w = clipW, h = clipH, image = "uitextures/frametop", bordersize = 4 },
            Text
            {
                name = "mainmenutitle", x = 0, y = math.floor(clipH * 0.12), w = clipW, h = titleSize * 2,
                label = "GAME_TITLE", flags = centred,
                font = { "fonts/skarvelans.mvec", titleSize, { 0.92, 0.95, 1.0, 1.0 } },
            },
            Text
            {
                name = "mainmenusubtitle", x = 0, y = math.floor(clipH * 0.12) + titleSize * 2, w = clipW,
                h = subtitleSize * 2, label = "GAME_SUBTITLE", flags = centred,
                font = { "fonts/skarvelans.mvec", subtitleSize, { 0.65, 0.78, 0.95, 1.0 } },
            },
            MenuButton("newgame", 0, "MainMenu.NewGame", function() OnNewGame() end),
            MenuButton("loadgame", 1, "MainMenu.LoadGame", function() OnLoadGame() end),
            MenuButton("options", 2, "MainMenu.Options", function() OnOptions() end),
            MenuButton("exitgame", 3, "MainMenu.Exit", function() MainMenuExitGame() end),
        },
    },
}
