/*
 * Defines the interface's virtual destructor, through which derived sources are destroyed.
 */
#include "engine/sound/TSoundDataSource.h"

namespace KW50
{

TSoundDataSource::~TSoundDataSource() = default;

} // namespace KW50
