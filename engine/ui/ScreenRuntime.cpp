/*
 * Holds the Lua code that screen scripts run on and hands it to the host as text. A description
 * creates a window, runs its elements as functions and pops the window again; a modal screen reads
 * its script and then waits for its close message. That wait goes through WaitForMessage, which
 * serves queued messages first, then asks the host, runs a command if there is one, and otherwise
 * returns the message. Globals join the parts: gCurrentDefaultStyle for tag lookup, gClosedWindows
 * for closes that reached another screen's wait, and gDeferredCommand for work handed to the host
 * before a yield.
 */
#include "engine/ui/ScreenRuntime.h"

namespace KW50
{

namespace
{

// GetTag searches the element, then the current style and its parents; a stored false counts as
// found. MakeDialog restores the style it found, so SetStyle and AppendStyle end with the dialog,
// while ModifyStyle changes the style table itself. DistributeX(3) on a width of 800 gives 200,
// 400 and 600. Both queues are emptied from the end, newest first. Pause skips the message queue
// because it puts messages back there, and would otherwise take out the same one again and again.
// gReturnValue is cleared as a modal ends, so one screen's result cannot pass for the next one's.
constexpr const char* kScreenRuntime = R"lua(
kHAlignLeft = 0; kHAlignCenter = 1; kHAlignRight = 2
kVAlignTop = 0; kVAlignCenter = 4; kVAlignBottom = 8
kNoWrap = 16; kAllLayers = -1
kPush = 0; kToggle = 1; kRadio = 2
kCenter = 80000; kMax = 160000; kDefault = 128
kPushButtonAlignment = 5; kRadioButtonAlignment = 4; kToggleButtonAlignment = 5
kUserMessageBase = 1000
kTimePause = -1; kTimeDefault = -2

kGeneric = 0; kCloseWindow = 1; kDefaultAction = 2; kButtonPress = 3; kPressAnyKey = 4; kQuitNow = 5
kModalClosed = 6; kTextEditChanged = 7; kCommandOnly = 8; kSliderValChanged = 9; kSliderMouseUp = 10
kSliderPageUp = 11; kSliderPageDown = 12; kLowMemoryWarning = 13

kCmdLine = "cmdline"; kLevel = "level"; kSubLevel = "sublevel"; kPause = "pause"; kMute = "mute"
kBreakNow = "breaknow"; kScore = "score"; kGameMode = "gamemode"; kGameOver = "gameover"
kSystemMode = "systemmode"; kMaxLevel = "maxlevel"; kCheatMode = "cheatmode"; kComputerId = "computerid"
kGameName = "gamename"; kGameVersion = "version"; kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"; kHiscoreAnonymous = "hiscoreanon"

gDeferredCommand = nil
gReturnValue = nil
idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0
gClosedWindows = {}
gCommandQueue = {}
gMessageQueue = {}
gDialogTable = {}
gAnimData = {}

-- Description and styles

function Color(r, g, b, a)
    return { r / 255, g / 255, b / 255, (a or 255) / 255 }
end

function FColor(r, g, b, a)
    return { r, g, b, a or 1 }
end

function Push(x)
    table.insert(gParent, 1, x)
end

function Pop()
    table.remove(gParent, 1)
end

function DoWindow(t)
    t.beginGroup = gBeginGroup
    gBeginGroup = 0
    GenericCreate(t)
    MakeDialog(t)
    PopWindow()
end

function MakeDialog(t)
    local saved = gCurrentDefaultStyle
    if t.name and t.name ~= "" then
        SetWindowName(t.name)
    end
    for _, element in ipairs(t) do
        element()
    end
    typename = t.typename
    SetDefaultStyle(saved)
    if typename then
        PostCreate(t, typename)
    end
end

function Creating(name, t)
end

function CustomCreator(x)
end

function SetBeginGroup()
    gBeginGroup = 1
end

function BeginGroup()
    return function() SetBeginGroup() end
end

function GetTag(t, key, recursing)
    if t[key] ~= nil then
        return t[key]
    end
    if not recursing then
        return GetTag(gCurrentDefaultStyle, key, true)
    end
    if t.parent then
        return GetTag(t.parent, key, true)
    end
    return nil
end

function SetDefaultStyle(s)
    gCurrentDefaultStyle = s
end

function SetStyle(s)
    return function() SetDefaultStyle(s) end
end

function AppendStyle(s)
    return function()
        s.parent = gCurrentDefaultStyle
        SetDefaultStyle(s)
    end
end

function ModifyStyle(s)
    return function()
        for k, v in pairs(s) do
            gCurrentDefaultStyle[k] = v
        end
    end
end

function PopStyle()
    return function()
        if gCurrentDefaultStyle.parent then
            SetDefaultStyle(gCurrentDefaultStyle.parent)
        end
    end
end

function SetFocus(name)
    RealSetFocus(name)
end

function SetDefault(x)
    return function() end
end

function DistributeX(n)
    divisor = n + 1
    d = {}
    for i = 1, n do
        d[i] = i / divisor * gDialogWidth
    end
    return d
end

function DistributeY(n)
    local t = {}
    for i = 1, n do
        t[i] = i / (n + 1) * gDialogHeight
    end
    return t
end

function SelectLayer(layer)
    return function() DoSelectLayer(layer) end
end

function Group(t)
    return function() MakeDialog(t) end
end

function FitToChildren()
    return function() DoFitToChildren() end
end

function SetBitmap(name, image, scale)
    _SetBitmap(name, image, scale or 1)
end

function GetString(label, a1, a2, a3, a4, a5)
    local function text(a)
        if a == nil then return "" end
        return tostring(a)
    end
    return _GetString(label, text(a1), text(a2), text(a3), text(a4), text(a5))
end

-- Modal screens

-- A screen whose script fails, or one of whose commands fails while it waits, is closed by _RunScreen
-- with a log line naming its script; it returns nothing and the screen beneath it goes on.

function DisplayDialog(t)
    local file = t[1]
    if file == nil or file == "" then
        DebugOut("DisplayDialog called with empty script; aborting")
        return
    end
    local w = PushModal(file)
    gDialogTable = t
    local ok = _RunScreen(file, w, function()
        ReadFile(file)
        WaitForCloseMessage(w)
    end)
    local r = gReturnValue
    gReturnValue = nil
    if ok then
        return r
    end
end

function DoModal(file)
    local w = PushModal(file)
    local ok = _RunScreen(file, w, function()
        ReadFile(file)
        DoFitToChildren()
        WaitForCloseMessage(w)
    end)
    local r = gReturnValue
    gReturnValue = nil
    if ok then
        return r
    end
end

function DoMainWindow(file)
    local w = PushModal(file)
    local depth = GetWindowDepth()
    _RunScreen(file, w, function()
        ReadFile(file)
        DoFitToChildren()
        repeat
            gLastMessage = WaitForMessage()
        until GetWindowDepth() < depth
    end)
end

-- A command run while this screen waits may open a screen of its own and wait in it; the close message of
-- this screen can reach that inner wait, which notes it in gClosedWindows. The wait here is then ended as
-- soon as the command returns, not at some later message: else every screen opened from code stayed on
-- the stack beneath the next one until the stack overflowed.
function WaitForCloseMessage(w)
    while true do
        if gClosedWindows[w] == true then
            gClosedWindows[w] = nil
            return
        end
        local m = WaitForMessage(nil, nil, w)
        if m ~= nil then
            gLastMessage = m
            if m.type == kModalClosed then
                if m.name == w then
                    return
                end
                gClosedWindows[m.name] = true
            end
        end
        if gClosedWindows[w] == true then
            gClosedWindows[w] = nil
            return
        end
    end
end

function ModalReturn(v)
    gReturnValue = v
end

function CloseWindow(v)
    PostMessage(CreateCloseMessage())
    if v ~= nil then
        ModalReturn(v)
    end
end

function PopModal(name)
    DoPopModal(name)
end

function SwapToModal(file)
    ClearModalChildren()
    ReadFile(file)
    DoFitToChildren()
end

-- The message loop

-- closing: the screen whose close WaitForCloseMessage waits for; nil for any other wait. Once a command
-- has closed it, nothing more is waited for.
function WaitForMessage(timeout, ignoreQueue, closing)
    while true do
        if not ignoreQueue and #gMessageQueue > 0 then
            message = table.remove(gMessageQueue)
            return message
        end
        local m, cmd = HandleGetMessage(timeout)
        if cmd then
            gYieldResult = cmd()
        elseif #gCommandQueue > 0 then
            local entry = table.remove(gCommandQueue)
            gYieldResult = entry()
            if m then
                table.insert(gMessageQueue, m)
            end
        else
            return m
        end
        if closing ~= nil and gClosedWindows[closing] == true then
            return nil
        end
    end
end

function FlushMessages()
    -- Outside a screen coroutine there is nothing to wait for, and the wait fails at once.
    repeat
        local ok, m = pcall(HandleGetMessage, 1)
    until not ok or m == nil
    gCommandQueue = {}
    gMessageQueue = {}
end

function ReadFile(f)
    dofile(f)
end

function Pause(ms, stopOnAnyKey)
    stopOnAnyKey = stopOnAnyKey or false
    local deadline = GetTimer() + ms
    while GetTimer() < deadline do
        local m = WaitForMessage(deadline - GetTimer(), true)
        if m ~= nil then
            if stopOnAnyKey and m.type == kPressAnyKey then
                return
            end
            table.insert(gMessageQueue, m)
        end
    end
end

-- Movies and splash screens: the movie functions run outside the screen coroutine, as the deferred
-- command of the host, and their result comes back as the value of Yield().

function StartMovie(movie, translate, allowInput)
    DebugOut("StartMovie: Movie:" .. tostring(movie) .. " Translate:" .. tostring(translate) ..
             "  AllowInput:" .. tostring(allowInput))
    gDeferredCommand = function() return _StartMovie(movie, translate, allowInput) end
    local x = Yield()
    DebugOut("StartMovie xResult = " .. tostring(x))
    return x
end

function IsMoviePlaying()
    gDeferredCommand = function() return _IsMoviePlaying() end
    return Yield()
end

function SetMovieVariable(name, value)
    gDeferredCommand = function() return _SetMovieVariable(name, value) end
    return Yield()
end

function GetMovieVariable(name, default)
    gDeferredCommand = function() return _GetMovieVariable(name, default) end
    return Yield()
end

function DisplaySplash(movie, image, time)
    local w = PushModal("DisplaySplash")
    local translate = GetTag({}, "translate") or false
    local allowInput = GetTag({}, "allowInput") or false
    inMovie = StartMovie(movie, translate, allowInput)
    local deadline = GetTimer() + time
    local disableAbort = GetTag({}, "disableAbort") or false
    local function finish()
        if inMovie == true then
            StopMovie()
        end
        PopModal(w)
    end
    if inMovie == false then
        local overlay = GetTag({}, "splashoverlay") or Group {}
        if image == nil then
            -- Nothing to show: an empty splash would only swallow the input.
            finish()
            return
        end
        MakeDialog { Bitmap { name = "splashimage", image = image, autoscale = true, overlay } }
        UpdateWindow(); Pause(50); UpdateWindow(); Pause(50)
    end
    if inMovie ~= true and ImageLoaded("splashimage") ~= true then
        finish()
        return
    end
    while true do
        local m = WaitForMessage(1)
        if inMovie ~= true and deadline < GetTimer() then
            DebugOut("timeout!")
            break
        end
        if m ~= nil then
            if m.type == kCloseWindow then
                DebugOut("message == kCloseWindow")
                break
            elseif m.type == kModalClosed then
                if m.name == w then
                    DebugOut("message == kModalClosed")
                    break
                end
                gClosedWindows[m.name] = true
            elseif disableAbort == false and m.type == kPressAnyKey then
                break
            end
        end
        if inMovie == true and IsMoviePlaying() == false then
            break
        end
    end
    finish()
end

-- Other helpers

function SetState(key, value)
    if type(value) == "boolean" then
        value = value and 1 or 0
    end
    _SetState(tostring(key), tostring(value))
end

function RegisterHotkey(key, buttonName)
    if key and buttonName then
        _RegisterHotkey(key, buttonName)
    end
end

function Load(a, b)
    _Load(a, b or "")
end

function Unload(a, b)
    _Unload(a, b or "")
end

do
    local delayed = {}
    function DelayedUnload(a, b)
        table.insert(delayed, { a, b })
    end
    function Flush()
        for _, e in ipairs(delayed) do
            Unload(e[1], e[2])
        end
        delayed = {}
    end
end

-- The timeline of the running 2D animation (thisAnim)

function Gosub(timeline, frame)
    thisAnim.stack = thisAnim.stack or {}
    table.insert(thisAnim.stack, thisAnim.current)
    thisAnim.switchtotimeline = timeline
    if frame then
        thisAnim.jumpto = frame
    end
end

function Returnsub()
    local stack = thisAnim.stack
    if stack == nil or #stack == 0 then
        _ALERT("Error! Animation stack empty, but Returnsub() was called!")
        return
    end
    local e = table.remove(stack)
    thisAnim.switchtotimeline = e.a
    thisAnim.jumpto = e.kf + 1
end

function GotoFrame(f)
    thisAnim.jumpto = f
end

function GotoTimeline(t, f)
    thisAnim.timeline = t
    if f then
        thisAnim.jumpto = f
    end
end

-- Services this system does not have: each answers a constant.

function IsModalWindowOpen() return false end
function GetModalWindowTime() return 0 end
function SetGlobalIntPreference() end
function GetGlobalIntPreference() return 0 end
function CommitQueuedSaves() end
)lua";

} // namespace

// Run this text before any script that uses its functions. Loading it only assigns constants,
// tables and functions, so the host functions it relies on, such as PushModal and
// HandleGetMessage, need to exist only once a screen function is called. The same goes for Lua's
// own ipairs, table, pcall and dofile, which a state from NewCappedLuaState lacks until the host
// opens the libraries. Running the text a second time replaces the queues, the styles and
// gClosedWindows with empty tables, so a screen that is still waiting would lose its pending
// messages and close marks.
const char* ScreenRuntimeSource()
{
    return kScreenRuntime;
}

} // namespace KW50
