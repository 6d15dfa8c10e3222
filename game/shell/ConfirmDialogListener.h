#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

// Whoever asks the player a yes/no question through the confirm box hears the answer here, once: the
// question's label as id, true for the OK button, and the value the asker gave with the question.
class ConfirmDialogListener
{
public:
    virtual ~ConfirmDialogListener() = default;
    virtual void OnConfirm(const KW50::str& id, bool ok, int32_t cookie) = 0;
};

} // namespace Skarvelans
