-- The in-battle equipment view, built under the combat window when the player opens a soldier's kit in
-- battle. It is one window, the host "gcsequipview" (GCSequipViewHost), which once made builds the
-- equipment screen itself ("sequipview") from the battle's equipment script. The host covers the
-- battlefield; the combat window puts the heads-up display behind it for as long as the view is open. A
-- wheel turned over the host, outside the screen's own windows, steps to the next or previous soldier.
local screenW = screenResolutionW or 1024
local screenH = screenResolutionH or 768

MakeDialog
{
    GCSequipViewHost { name = "gcsequipview", x = 0, y = 0, w = screenW, h = screenH },
}
