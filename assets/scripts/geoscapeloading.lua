-- The geoscape's loading screen: a campaign started or loaded before the geoscape was ready waits behind it
-- (WaitForGeoscapeScreen) while the geoscape's pictures and map come in. The game builds the geoscape
-- beneath it once everything is in and closes its layer, "geoscapeLoading".
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768
local textSize = math.max(14, math.floor(24 * screenH / 1080))

MakeDialog
{
    name = "geoscapeLoading",
    NonUniformScaledImage
    {
        name = "geoscapeloadingimage", x = 0, y = 0, w = screenW, h = screenH, image = "uitextures/black",
        ScalingText
        {
            name = "geoscapeloadingtext", x = 0, y = 0, w = screenW, h = screenH, label = "LoadingGeoscape",
            flags = 5, font = { "fonts/skarvelans.mvec", textSize, { 1, 1, 1, 1 } },
        },
    },
}
