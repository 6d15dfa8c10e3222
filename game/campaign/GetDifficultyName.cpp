/*
 * Turns a difficulty number into its label by picking a string key from a fixed table and passing
 * that key to FormatLocalizedText.
 */
#include "game/campaign/GetDifficultyName.h"

#include "engine/foundation/Log.h"
#include "game/campaign/FormatLocalizedText.h"

#include <iterator>

namespace Skarvelans
{

namespace
{
// By difficulty, easy first.
constexpr const char* kDifficultyLabels[] = {"DiffSelect.easydiff", "DiffSelect.normdiff",
                                             "DiffSelect.vetdiff", "DiffSelect.shdiff"};
} // namespace

KW50::str GetDifficultyName(int32_t difficulty)
{
    // The bound follows the table's size: 3 picks the last label, while 4 and -1 are logged.
    if (difficulty < 0 || difficulty >= static_cast<int32_t>(std::size(kDifficultyLabels)))
    {
        KW50::LogWrite(KW50::str::Format("GetDifficultyName: there is no difficulty %d.", difficulty));
        return KW50::str();
    }
    return FormatLocalizedText(KW50::str(kDifficultyLabels[difficulty]));
}

} // namespace Skarvelans
