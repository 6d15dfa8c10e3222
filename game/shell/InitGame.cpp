#include "game/shell/InitGame.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TAssetManager.h"
#include "engine/foundation/TDisplayModeList.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/TFileData.h"
#include "engine/foundation/TPlatform.h"
#include "engine/foundation/TSettings.h"
#include "engine/foundation/TStringTable.h"
#include "engine/foundation/XmlFiles.h"
#include "engine/render/TTexture.h"
#include "engine/render/TTextureAtlas.h"
#include "engine/render/TextureLookup.h"
#include "engine/ui/TText.h"
#include "engine/ui/TWindowManager.h"
#include "engine/ui/TWindowScript.h"
#include "game/campaign/GameConfig.h"
#include "game/campaign/ModList.h"
#include "game/campaign/ModXmlMerge.h"
#include "game/campaign/SaveFolder.h"
#include "game/geoscape/EarthView.h"
#include "game/groundcombat/controller/GroundCombatInterface.h"
#include "game/groundcombat/map/GetAnimatedTexture.h"
#include "game/shell/FitToAspect.h"
#include "game/shell/EngineCallbacks.h"
#include "game/shell/GameLuaFunctions.h"
#include "game/shell/GameShell.h"
#include "game/shell/GameWindowTypes.h"
#include "game/shell/IsUiAtlasTexture.h"
#include "game/shell/ShellFlags.h"
#include "game/widgets/NonUniformScaledImage.h"
#include "game/widgets/TiledImage.h"
#include "platform/CRuntimeRand.h"
#include "platform/PlatformMessageBox.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace KW50;

namespace Skarvelans
{

namespace
{

// The fewest pixels and the colour depth a mode needs to be played on.
constexpr int32_t kMinPlayableWidth = 1024;
constexpr int32_t kMinPlayableHeight = 720;
constexpr int32_t kPlayableBits = 32;
// Desktop modes report their colour bits without the unused byte.
constexpr int32_t kDesktopReportedBits = 24;

// The disclaimer's layout: its sizes are given for a 768-pixel-high screen.
constexpr float kDisclaimerReferenceHeight = 768.0f;
constexpr int32_t kDisclaimerFlags = TText::kHAlignCenter | TText::kVAlignCenter;
constexpr float kDisclaimerFrameWidthFactor = 4.0f;
constexpr float kDisclaimerFramePadding = 10.0f;

constexpr const char* kAtlasName = "uiTextures";
constexpr const char* kUiTextureFolder = "uitextures/";
constexpr const char* kMainLoopScript = "scripts/mainloop.lua";
constexpr const char* kShowMainMenu = "DisplayDialog { \"scripts/mainmenu.lua\" };";
// Set for the main loop script: it leaves the geoscape's screen to be built later.
constexpr const char* kGeoscapeLaterGlobal = "gGeoscapeScreenLater";
constexpr const char* kStartFailureCaption = "Error";
constexpr int kStartFailureExitCode = EXIT_FAILURE;
constexpr const char* kGameConfigFile = "assets/gameconfig.xml";
constexpr const char* kPlayerConfigFile = "gameconfig.xml";
constexpr const char* kColoursFile = "assets/colours.xml";
constexpr const char* kDisclaimerFont = "fonts/skarvelans.mvec";
constexpr const char* kDisclaimerBackground = "uitextures/black";
constexpr const char* kDisclaimerFrame = "uitextures/frametop";
// The frame picture's border in pixels on each side.
constexpr int32_t kDisclaimerFrameMode = 2;
constexpr const char* kDisclaimerButtonText = "OK";

// The unit shadow sprites, in the order of the shell's shadow slots.
constexpr const char* kUnitShadows[GameShell::kShadowCount] = {
    "units/shadow_w.xml",  "units/shadow_e.xml",  "units/shadow_n.xml",  "units/shadow_s.xml",
    "units/shadow_nw.xml", "units/shadow_ne.xml", "units/shadow_sw.xml", "units/shadow_se.xml"};

ScreenLayout g_screenLayout;
Launcher g_launcher = nullptr;

bool HasSwitch(const str& commandLine, const char* name)
{
    return commandLine.Find(str(name)) >= 0;
}

void LoadGameConfig(GameConfig& config)
{
    TiXmlDocument merged;
    if (LoadMergedXml(merged, kGameConfigFile))
        config.Load(merged, true);
    // Without alreadyParsed the document only names the player's file.
    TiXmlDocument player((GetSaveFolder() + kPlayerConfigFile).CStr());
    config.Load(player, false);

    TiXmlDocument colours;
    if (FileExists(kColoursFile) && LoadXmlDocument(colours, kColoursFile))
        config.LoadAirCombatColours(colours);
}

void BuildUiAtlas(GameShell& shell)
{
    shell.uiAtlas = TTextureAtlas::Create(kAtlasName);
    if (shell.uiAtlas)
        AddUiTexturesToAtlas(kUiTextureFolder, *shell.uiAtlas);
}

void LoadUnitShadows(GameShell& shell)
{
    for (int32_t i = 0; i < GameShell::kShadowCount; ++i)
        shell.unitShadows[i] = GetAnimatedTexture(kUnitShadows[i], true);
}

std::shared_ptr<TTexture> LoadedTexture(const str& name)
{
    std::shared_ptr<TTexture> texture = GetTexture(name);
    if (texture && !texture->IsFinished())
        texture->LoadNow();
    return texture;
}

// The game cannot be played: it says so and ends as a failure before its first frame, once the start has
// finished (so that the shut-down finds everything it expects).
void ReportBrokenMainLoop()
{
    const str text =
        str::Format("The main loop script %s could not run; the game cannot start.", kMainLoopScript);
    LogWrite(text);
    PlatformMessageBox(kStartFailureCaption, text.CStr());
    TPlatform::Get()->Exit(kStartFailureExitCode);
}

// Step 21: the untouched campaign is saved as the new-campaign snapshot, without an extension so that the
// save list never shows it.
void SaveNewCampaignSnapshot(GameShell& shell)
{
    shell.game.Save(str(kNewCampaignSnapshot), str(kNewCampaignSnapshot));
}

// Step 23: the geoscape's map view owns the cursor from the start, so that the first mouse move over any
// other window sets the plain cursor.
void SetStartCursorOwner(GameShell& shell)
{
    shell.cursorOwner = EarthView::GetCreateFn();
}

} // namespace

bool IsPlayableDisplayMode(const TDisplayMode& mode)
{
    const int32_t bits = mode.bitsPerPixel == kDesktopReportedBits ? kPlayableBits : mode.bitsPerPixel;
    return mode.width >= kMinPlayableWidth && mode.height >= kMinPlayableHeight && bits == kPlayableBits;
}

StartMode ChooseStartMode(const TDisplayModeList& modes, int32_t displayWidth, int32_t displayHeight)
{
    for (const TDisplayMode* mode = modes.GetNext(nullptr); mode; mode = modes.GetNext(mode))
    {
        if (IsPlayableDisplayMode(*mode) && mode->width == displayWidth && mode->height == displayHeight)
            return StartMode{displayWidth, displayHeight, true};
    }
    return StartMode{kFallbackStartWidth, kFallbackStartHeight, true};
}

void ReadStartSwitches(const str& loweredCommandLine)
{
    if (HasSwitch(loweredCommandLine, "-novideo"))
        g_noVideo = true;
    if (HasSwitch(loweredCommandLine, "-modinfo"))
        SetModInfo(true);
}

void ReadDebugSwitches(const str& loweredCommandLine)
{
    if (HasSwitch(loweredCommandLine, "-quickbattle"))
    {
        g_quickBattle = true;
        g_groundCombatTest = true;
    }
    else if (HasSwitch(loweredCommandLine, "-gndcmbt") || g_quickBattle)
    {
        g_groundCombatTest = true;
    }
    if (HasSwitch(loweredCommandLine, "-aircmbt"))
        g_airCombatTest = true;
    if (HasSwitch(loweredCommandLine, "-baseattack"))
        g_baseAttackTest = true;
    if (HasSwitch(loweredCommandLine, "-awardtest"))
        g_awardTest = true;
}

std::vector<str> CollectUiAtlasTextures(const str& folder)
{
    std::vector<str> paths;
    str cursor;
    while (FindNextFileName(folder, cursor, false))
    {
        // The table's keys are the full virtual paths; the tests look at the file's own name.
        const str name = cursor.Substr(folder.Length());
        int64_t byteCount = -1;
        if (TFile* file = FileOpen(cursor, kFileModeRead))
        {
            byteCount = file->GetSize();
            delete file;
        }
        if (IsUiAtlasTexture(name, byteCount))
            paths.push_back(folder + name);
    }
    return paths;
}

int32_t AddUiTexturesToAtlas(const str& folder, TTextureAtlas& atlas)
{
    const std::vector<str> paths = CollectUiAtlasTextures(folder);
    for (const str& path : paths)
        atlas.AddImage(path);
    // This platform has no debugger console: the build's lines go to the log.
    TAssetManager* assets = TPlatform::Get() ? TPlatform::Get()->GetAssetManager() : nullptr;
    const int32_t before = assets ? assets->GetAssetCount() : 0;
    LogWrite("Building uiTextures atlas...");
    atlas.Build(true);
    const int32_t after = assets ? assets->GetAssetCount() : 0;
    LogWrite(str::Format("The uiTextures atlas holds %d pictures; %d assets are loaded (%d before it).",
                         static_cast<int32_t>(paths.size()), after, before));
    return static_cast<int32_t>(paths.size());
}

void PublishButtonScale(TScript& script, const ScreenLayout& layout)
{
    script.SetGlobalNumber("buttonScale", layout.buttonScale);
}

void PublishScreenLayout(TScript& script, const ScreenLayout& layout)
{
    const struct
    {
        const char* name;
        float value;
    } numbers[] = {
        {"manBGTop", layout.manBGTop},
        {"manBGTopInc", layout.manBGTopInc},
        {"manBarTop", layout.manBarTop},
        {"bscreenTop", layout.bscreenTop},
        {"screenScaleX", layout.screenScaleX},
        {"screenScaleY", layout.screenScaleY},
        {"screenScaleMin", layout.screenScaleMin},
        {"screenScaleMax", layout.screenScaleMax},
        {"mmScaleX", layout.menuScaleX},
        {"mmScaleY", layout.menuScaleY},
        {"mmScaleMin", layout.menuScaleMin},
        {"mmScaleMax", layout.menuScaleMax},
        {"screenResolutionW", layout.screenResolutionW},
        {"screenResolutionH", layout.screenResolutionH},
    };
    for (const auto& number : numbers)
        script.SetGlobalNumber(number.name, number.value);
}

const ScreenLayout& GetScreenLayout()
{
    return g_screenLayout;
}

NonUniformScaledImage* MakeDisclaimer(const GameConfig& config, int32_t width, int32_t height)
{
    if (config.disclaimerTextSize <= 0 || config.disclaimerTextTimeout <= 0.0f ||
        config.disclaimerText.IsEmpty())
        return nullptr;
    const float scale = static_cast<float>(height) / kDisclaimerReferenceHeight;
    const float size = static_cast<float>(config.disclaimerTextSize);
    const int32_t fontSize = static_cast<int32_t>(std::floor(size * scale));
    const TColor white(1.0f, 1.0f, 1.0f, 1.0f);

    auto* image = new NonUniformScaledImage;
    image->SetTexture(LoadedTexture(kDisclaimerBackground));
    image->SetSize(width, height);

    auto* text = new TText;
    text->Setup(config.disclaimerText, width, height, kDisclaimerFlags, kDisclaimerFont, fontSize, white);
    const TRect textRect = text->GetTextRect();
    image->AddChild(text, true);

    auto* frame = new TiledImage;
    frame->SetImage(kDisclaimerFrame, kDisclaimerFrameMode);
    const int32_t frameWidth = static_cast<int32_t>(std::floor(kDisclaimerFrameWidthFactor * size * scale));
    const int32_t frameHeight = static_cast<int32_t>(std::floor((size + kDisclaimerFramePadding) * scale));
    frame->SetSize(frameWidth, frameHeight);
    frame->SetPosition(width / 2 - frameWidth / 2, textRect.bottom);
    image->AddChild(frame, true);

    auto* button = new TText;
    button->Setup(kDisclaimerButtonText, frameWidth, frameHeight, kDisclaimerFlags, kDisclaimerFont, fontSize,
                  white);
    frame->AddChild(button, true);
    return image;
}

void SetLauncher(Launcher launcher)
{
    g_launcher = launcher;
}

bool InitGame(const char* commandLine)
{
    GameShell& shell = GetGameShell();
    TPlatform* platform = TPlatform::Get();
    TWindowManager* manager = GetWindowManager();

    // 1. The window's title and the windowed mode.
    TSettings::Set("windowtitle", platform->GetStringTable()->GetString("windowtitle"));
    TSettings::Set("alwaysallowwindowed", "1");

    // 2. The switches that the launcher and the mod list read.
    str lowered(commandLine ? commandLine : "");
    lowered.ToLower();
    ReadStartSwitches(lowered);

    // 3 to 5. The display mode, as the launcher chose it.
    TDisplayModeList modes;
    platform->EnumerateDisplayModes(&modes);
    const std::optional<StartMode> chosen = g_launcher ? g_launcher(modes) : std::nullopt;
    if (!chosen)
    {
        LogWrite("The launcher was closed without starting the game.");
        return false;
    }
    StartMode start = *chosen;
    // A save cut off while it was written left its temporary file in the save folder now chosen.
    RemoveUnfinishedSaves();
    FitToAspect(start.width, start.height);
    platform->SetDisplayMode(start.width, start.height, !start.windowed, true, 0);
    manager = GetWindowManager();
    TWindowScript* script = manager ? manager->GetScript() : nullptr;
    if (!manager || !script)
    {
        LogWrite("The game's window system did not start.");
        return false;
    }
    const TRect root = manager->GetRootRect();
    g_screenLayout = ComputeScreenLayout(root.right - root.left, root.bottom - root.top);
    const int32_t width = root.right - root.left;
    const int32_t height = root.bottom - root.top;

    // 6 to 9. The configuration and the rules tables.
    LoadGameConfig(shell.config);
    // The invasion starts from the configured strength; the new-campaign snapshot keeps it.
    shell.game.alienDirector.alienTicker = static_cast<float>(shell.config.startingAlienTicker);
    PublishButtonScale(*script, g_screenLayout);
    shell.game.LoadTables();

    // 10. The game's formulas draw from the C runtime's generator.
    PlatformSrand(platform->Rand());

    // 11 and 12. The shared pictures.
    BuildUiAtlas(shell);
    LoadUnitShadows(shell);

    // 13 and 14. What the screen scripts can make and call.
    RegisterGameWindowTypes(*manager);
    BindGameLuaFunctions(shell, script->GetLuaState());

    // 15. The layout numbers.
    PublishScreenLayout(*script, g_screenLayout);

    // 16. The organisation of a new campaign.
    shell.game.corporation.InitFromTables(shell.config.startingMoney, shell.game.buildingTechs,
                                          shell.game.loadouts);

    // 17 and 18. The screen coroutine and the main menu; the script host reports the menu's failures and
    // the start goes on. Without the coroutine no screen could ever wait for input. The geoscape's screen
    // is built behind the menu once its pictures are in, so that the menu shows without waiting for them.
    script->SetGlobalNumber(kGeoscapeLaterGlobal, 1.0);
    if (script->RunScriptFile(kMainLoopScript) && script->IsYielded())
    {
        script->DoLuaString(kShowMainMenu);
        shell.geoscapeLoad.Start(height);
    }
    else
        ReportBrokenMainLoop();

    // 19. The disclaimer over everything until the first mouse press.
    if (NonUniformScaledImage* disclaimer = MakeDisclaimer(shell.config, width, height))
    {
        shell.disclaimerImage = disclaimer;
        manager->AddTrackedWindow(disclaimer);
    }

    // 20. The battle controller.
    const bool result = shell.groundCombat->Init(commandLine ? commandLine : "");

    // 21 to 23.
    SaveNewCampaignSnapshot(shell);
    ReadDebugSwitches(lowered);
    SetStartCursorOwner(shell);
    return result;
}

bool mwInit(const char* commandLine)
{
    return InitGame(commandLine);
}

} // namespace Skarvelans
