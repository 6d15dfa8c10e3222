#pragma once

#include "engine/foundation/str.h"
#include "engine/ui/TMessage.h"

#include <cstdint>

namespace Skarvelans
{

// Asks the Earth view for the marker of an event of the log: its short text, its map point and the id of
// the log entry.
class AddEventUI : public KW50::TMessage
{
public:
    static constexpr int32_t kType = kUserMessageBase + 9;

    AddEventUI(const KW50::str& text, int32_t x, int32_t y, int32_t eventId);
    ~AddEventUI() override;

    KW50::str text;
    int32_t x;
    int32_t y;
    int32_t eventId;
};

} // namespace Skarvelans
