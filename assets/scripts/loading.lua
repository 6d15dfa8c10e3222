-- The battle's loading screen, opened by the combat window while its loader builds the battle. The window
-- of the type LoadingScreen chooses a tip from "assets/gcloading_tips.xml" for its "tip" text, moves its
-- "status" bar with the loading progress and closes the "loadingScreen" layer once the battle is ready.
-- Without any tip to choose, the "tip" text keeps the label given here.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local white = { 1, 1, 1, 1 }
local centred = 5
local barW = math.floor(screenW / 2)
local barH = 16

MakeDialog
{
    name = "loadingScreen",
    LoadingScreen
    {
        name = "loadingimage", x = 0, y = 0, w = screenW, h = screenH, image = "backgrounds/briefing",
        ScalingText
        {
            name = "tip", x = math.floor(screenW / 8), y = screenH - 140, w = math.floor(screenW * 3 / 4), h = 48,
            label = "GC.Loading", flags = centred, font = { "fonts/vaskpedia.mvec", 14, white },
        },
        ProgressBar
        {
            name = "status", x = math.floor((screenW - barW) / 2), y = screenH - 72, w = barW, h = barH, min = 0, max = 100,
            barheight = barH, barimage = "uitextures/progress_fill", bgimage = "uitextures/progress_back",
            bgtilebordersize = 2, barcolor = { 0.3, 0.6, 1, 1 },
        },
    },
}
