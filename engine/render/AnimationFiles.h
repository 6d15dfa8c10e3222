#pragma once

#include "engine/foundation/str.h"

#include <memory>

class TiXmlElement;

namespace KW50
{

class TKeyFramedAnimation;
struct TAnimatedTextureData;

// The readers of 2D animation files: the XML format and the older binary ".anm" format. Both fill an
// animated texture's data; only the XML format carries timelines. Any thread.

// True when the setting "animreadoldscript" was on the first time this was asked; that answer holds for
// the rest of the run. The old-script mode reads ".anm" files and the XML "script" element.
bool IsOldScriptMode();

// Reads the XML file into the data, replacing its frames and timelines. The messages name the asset.
// False, with one log line, when the file has no root element, no "img", no "framelist" or no frame.
bool ReadXmlAnimation(const str& path, const str& assetName, TAnimatedTextureData& data);
// Reads the binary file into the data. Every count and length is checked against the bytes left in the
// file: a truncated or malformed file is refused, with one log line.
bool ReadBinaryAnimation(const str& path, TAnimatedTextureData& data);
// A timeline element with its key frames, jump names resolved and duration counted.
std::shared_ptr<TKeyFramedAnimation> ReadTimeline(const TiXmlElement& element);

} // namespace KW50
