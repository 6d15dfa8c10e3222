#include "engine/foundation/TAsset.h"

namespace KW50
{

TAsset::TAsset(const str& name) : m_name(name) {}

TAsset::~TAsset() = default;

} // namespace KW50
