#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TWindow.h"

#include <cstdint>

namespace Skarvelans
{

class NonUniformScaledImage;

// The modal window that runs the aliens' turn. Its screen script ("scripts/hiddenmove.lua") opens it when
// the player ends a turn; every 16 ms it steps the battle under itself, starts the AI side's turn and lets
// the player watch only what the squad can see: the moves of unseen units happen behind a full-screen cover
// (the child "hiddenmove_scr" with its picture "hiddenmove_img" and the message "alienturn_msg") with the
// sounds of group 1 turned down, while seen units, explosions and the squad's turn-end events are shown on
// the battlefield for a moment. When all is done it pops its layer and hands the next turn to the combat
// window. Every child is optional.
class CAIMoveWindow : public KW50::TWindow
{
public:
    static constexpr const char* kTypeName = "AIMove";
    static constexpr const char* kLayerName = "hiddenmove";
    static constexpr const char* kCoverName = "hiddenmove_scr";
    static constexpr const char* kPictureName = "hiddenmove_img";
    static constexpr const char* kMessageName = "alienturn_msg";
    // The sound group of the battle's effects, turned down while the cover hides them.
    static constexpr int32_t kBattleSoundGroup = 1;
    // The phases of the turn, strictly in this order.
    static constexpr int32_t kPhaseBeforeTurn = 0;
    static constexpr int32_t kPhaseAITurn = 1;
    static constexpr int32_t kPhaseArmedExplosives = 2;
    static constexpr int32_t kPhaseTurnEndEvents = 3;
    static constexpr int32_t kPhasePause = 4;
    static constexpr int32_t kPhaseClosing = 5;
    // How long an explosion or a turn-end event stays on screen, and the pause before the window closes.
    static constexpr float kEventSeconds = 1.5f;
    static constexpr float kClosingPauseSeconds = 1.0f;

    // The battlefield stays drawn beneath the window.
    CAIMoveWindow();
    // Leaves the battle as it found it: drawn beneath the top layer, group 1 at the player's volume and the
    // combat window no longer pointing here.
    ~CAIMoveWindow() override;

    static KW50::TWindow* Create();
    static TTypeTag GetCreateFn();
    const char* GetClassName() const override;
    bool IsKindOf(TTypeTag tag) const override;
    bool IsA(TTypeTag tag) const override;
    // Runs its update every 16 ms.
    void Init(KW50::TWindowStyle& style) override;
    // Hides the cover and the message, picks the cover's picture, notes the player's group-1 volume and
    // turns it to the configuration's "AITurnSoundVolumeMul".
    void PostChildrenInit(KW50::TWindowStyle& style) override;
    // One frame on the engine clock (Advance). Always true.
    bool Update() override;

    // The frame at the clock's milliseconds: the battle step with the frame's seconds (none on the first
    // frame, at most a second), then the turn's phase. Nothing once the window has closed.
    void Advance(uint32_t nowMs);
    // Sets group 1 to the volume unless this window set it so last.
    void SetTurnVolume(float volume);
    // The AI side's turn starts: the combat window knows it runs, the camera stays put, an ironman campaign
    // saves, the turn driver begins and, unless a saved battle is still being restored, so does the side.
    void BeginAlienTurn();
    // The cover goes, group 1 plays at the player's volume and the camera may follow the action.
    void ShowBattlefield();
    // The cover hides the battlefield, group 1 is turned down and the camera stays put.
    void CoverBattlefield();
    // Gives the picture the cover chosen for the battle's tileset (ChooseBackground); it keeps its picture
    // when none is found or the one chosen cannot be loaded.
    void PickBackground(NonUniformScaledImage& image) const;
    // Of the pictures whose names start with the prefix, one at random (PlatformRand) from those made for
    // the tileset ("_" + tileset name, then as a generic one), else from the generic ones (digits 1 to 8,
    // then nothing or ".png", ".jpg" or ".jpeg"): the whole name, or empty when there is none. The names
    // are taken in sorted order, so a seeded battle always draws the same picture.
    static KW50::str ChooseBackground(const KW50::str& prefix, const KW50::str& tilesetName);

    // The cover, or null when the layout has none.
    KW50::TWindow* coverWindow = nullptr;
    int32_t phase = kPhaseBeforeTurn;
    // The next player unit whose turn-end items are looked at.
    uint32_t nextUnitIndex = 0;
    // The clock at the previous frame, and whether there was one.
    uint32_t lastTickMs = 0;
    bool clockStarted = false;
    // Seconds left of the current pause.
    float timer = 0.0f;
    // The player's own group-1 volume when the window opened.
    float normalVolume = 1.0f;
    // The group-1 volume this window set last.
    float appliedVolume = 1.0f;

private:
    // The steps of the phases; each may move on to the next phase.
    void UpdateBeforeTurnOrPause(float seconds);
    void UpdateAITurn();
    void UpdateArmedExplosives(float seconds);
    void UpdateTurnEndEvents(float seconds);
    void UpdateClosing(float seconds);
    // Counts the pause down by the seconds; true while some of it is left.
    bool Pausing(float seconds);
};

} // namespace Skarvelans
