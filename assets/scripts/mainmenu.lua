-- The main menu: the game's title over the night-side picture of the Earth, filling the screen. The
-- menu's own window ("mainmenuimpl", the game's title menu) comes here once it exists.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local scale = mmScaleY or 1
-- The background picture's size in pixels; it is scaled to cover the whole screen.
local pictureW, pictureH = 256, 160
local pictureScale = math.max(screenW / pictureW, screenH / pictureH)
local centred = 5
local titleSize = math.floor(72 * scale)
local subtitleSize = math.floor(24 * scale)

MakeDialog
{
    name = "mainmenu",
    Window
    {
        name = "mainmenubackground", x = 0, y = 0, w = screenW, h = screenH,
        Bitmap { name = "mainmenupicture", image = "backgrounds/mainmenu", x = 0, y = 0, scale = pictureScale },
        Text
        {
            name = "mainmenutitle", x = 0, y = math.floor(screenH * 0.18), w = screenW, h = titleSize * 2,
            label = "GAME_TITLE", flags = centred,
            font = { "fonts/skarvelans.mvec", titleSize, { 0.92, 0.95, 1.0, 1.0 } },
        },
        Text
        {
            name = "mainmenusubtitle", x = 0, y = math.floor(screenH * 0.18) + titleSize * 2, w = screenW,
            h = subtitleSize * 2, label = "GAME_SUBTITLE", flags = centred,
            font = { "fonts/skarvelans.mvec", subtitleSize, { 0.65, 0.78, 0.95, 1.0 } },
        },
    },
}
