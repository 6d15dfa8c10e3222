/*
 * Defines the builder interface's virtual destructor; the base holds no state.
 */
#include "engine/sound/TSoundDataSourceBuilder.h"

namespace KW50
{

TSoundDataSourceBuilder::~TSoundDataSourceBuilder() = default;

} // namespace KW50
