/*
 * Gives each test a new configuration with costs and colours that differ from one another, so a
 * wrong result shows which setting was used. The units take these values without being handed the
 * configuration, and a test may change a field through the pointer before it acts. The window and
 * both sides are members too, so what they record starts empty in each test.
 */
#pragma once

#include "engine/foundation/TColor.h"
#include "game/groundcombat/controller/CConfig.h"
#include "tests/game/groundcombat/RecordingGroundCombatWindow.h"
#include "tests/game/groundcombat/TestUnits.h"

#include <gtest/gtest.h>

#include <memory>

namespace Skarvelans
{

// Units under a configuration whose costs, colours and text delays the tests set, beside a recording
// combat window and recording player and AI sides.
class UnitBaseTest : public testing::Test
{
protected:
    static constexpr int32_t kTurnAP = 1;
    static constexpr int32_t kKneeledTurnAP = 2;
    static constexpr int32_t kMoveAP = 4;
    static constexpr int32_t kMoveAPDiagonal = 6;
    static constexpr KW50::TColor kDamage{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr KW50::TColor kStun{0.0f, 0.0f, 1.0f, 1.0f};
    static constexpr KW50::TColor kHealing{0.0f, 1.0f, 0.0f, 1.0f};
    static constexpr KW50::TColor kResisted{1.0f, 1.0f, 0.0f, 1.0f};

    void SetUp() override
    {
        // The fields are set after construction, so they hold whatever the constructor left in
        // them.
        config =
            std::make_unique<CConfig>("missing_config.xml", "missing_sounds.xml", "missing_psionics.xml");
        config->turnAP = kTurnAP;
        config->kneeledTurnAP = kKneeledTurnAP;
        config->moveAP = kMoveAP;
        config->moveAPDiagonal = kMoveAPDiagonal;
        config->damageColour = kDamage;
        config->stunDamageColour = kStun;
        config->healingColour = kHealing;
        config->resistedColour = kResisted;
    }

    std::unique_ptr<CConfig> config;
    RecordingGroundCombatWindow window;
    RecordingPlayerControl player;
    RecordingAIControl ai;
};

} // namespace Skarvelans
