/*
 * Translates a string-table key and puts the result between an opening and a closing outline tag;
 * the corporation version only passes on its objective key, so both give the same look.
 */
#include "game/widgets/OutlinedLabelText.h"

#include "game/campaign/FormatLocalizedText.h"
#include "game/model/Corporation.h"

using namespace KW50;

namespace Skarvelans
{

namespace
{
constexpr char kObjectiveOutlineOpen[] = "<outline color=\"000000\" size=\"1\">";
constexpr char kObjectiveOutlineClose[] = "</outline>";
} // namespace

str OutlinedLabelText(const Corporation& corporation)
{
    return OutlinedObjectiveText(corporation.objective);
}

str OutlinedObjectiveText(const str& key)
{
    return str(kObjectiveOutlineOpen) + FormatLocalizedText(key) + str(kObjectiveOutlineClose);
}

} // namespace Skarvelans
