-- The screen coroutine that runs between screens. Game code opens its screens with calls such as
-- DisplayDialog { "scripts/mainmenu.lua" }, which need a waiting screen coroutine to run in: each such
-- call runs inside this loop's wait, and the loop waits again when the screen has closed.
return function()
    while true do
        WaitForMessage()
    end
end
