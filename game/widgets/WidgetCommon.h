#pragma once

#include "engine/foundation/TColor.h"

#include <cstdint>

namespace Skarvelans
{

// What the game's widgets share about the children they make and look for.
namespace WidgetCommon
{

// The name of the text child a widget makes for its label.
inline constexpr char kLabelName[] = "label";
// Child searches of the widgets look at their own children only, not deeper.
inline constexpr int32_t kDirectChildren = 1;
// The depth of the widgets' own quads: the middle of the range, like the engine's pictures.
inline constexpr float kQuadDepth = 0.5f;
// The markup the widgets wrap their texts in.
inline constexpr char kOutlineOpenFormat[] = "<outline color='000000' size='%d'>";
inline constexpr char kOutlineClose[] = "</outline>";
inline constexpr char kUnderlineOpen[] = "<u>";
inline constexpr char kUnderlineClose[] = "</u>";
// The scale of a description without "fontScale".
inline constexpr double kNoFontScale = 1.0;
// Texts that shrink to fit stop at this font size.
inline constexpr int32_t kSmallestFontSize = 1;
// No tint.
inline const KW50::TColor kWhite(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace WidgetCommon

} // namespace Skarvelans
