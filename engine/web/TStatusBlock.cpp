/*
 * Holds a name and shares ownership of its values, which AddValue appends so that they keep their
 * call order.
 */
#include "engine/web/TStatusBlock.h"

#include "engine/web/TGameStateValue.h"

#include <utility>

namespace KW50
{

TStatusBlock::TStatusBlock() = default;

TStatusBlock::TStatusBlock(const str& name) : m_name(name) {}

TStatusBlock::~TStatusBlock() = default;

void TStatusBlock::AddValue(std::shared_ptr<TGameStateValue> value)
{
    m_values.push_back(std::move(value));
}

} // namespace KW50
