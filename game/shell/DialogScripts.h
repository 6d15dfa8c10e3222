#pragma once

#include "engine/foundation/str.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Skarvelans
{

// One field of a dialog's table: the script reads it from gDialogTable by its name. A text unless made by
// NumberField or BooleanField.
struct DialogField
{
    enum Kind
    {
        kText,
        kNumber,
        kBoolean,
    };
    const char* name;
    KW50::str value;
    Kind kind = kText;
    int32_t number = 0;
};

DialogField NumberField(const char* name, int32_t number);
// A finished text that the dialog shows unchanged instead of looking it up as a label.
KW50::str Shown(const KW50::str& text);
DialogField BooleanField(const char* name, bool value);

// Opens a screen script as DisplayDialog { script, name = value, ... } does, through the window manager's
// script host. The table is built value by value through the Lua API, so a text (a name the player typed,
// say) is only ever data, never Lua source. False, with a log line, without a script host or when the
// call fails.
bool DisplayDialogScript(const KW50::str& script, std::initializer_list<DialogField> fields = {});
bool DisplayDialogScript(const KW50::str& script, const std::vector<DialogField>& fields);
// Opens a screen script as DoModal(script) does, the path handed over as a Lua string.
bool DoModalScript(const KW50::str& script);

} // namespace Skarvelans
