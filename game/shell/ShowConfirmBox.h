#pragma once

#include "engine/foundation/str.h"

#include <cstdint>

namespace Skarvelans
{

class ConfirmDialogListener;

// Asks the player a yes/no question at once: the string-table text of the label with the argument filled
// in, over the two button texts (string-table labels, "Yes" and "No" say). The answer goes to the
// listener once, with the label as id and the cookie (see OnConfirmButton). A question asked while
// another is pending replaces it: the earlier asker never hears an answer.
void ShowConfirmBox(const KW50::str& label, ConfirmDialogListener* listener, int32_t cookie,
                    const KW50::str& argument, const KW50::str& okText, const KW50::str& cancelText);

} // namespace Skarvelans
