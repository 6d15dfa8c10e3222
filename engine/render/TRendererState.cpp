/*
 * Publishes the state constructed last through a file-local pointer; a destructor clears that
 * pointer only while it still names the object being destroyed.
 */
#include "engine/render/TRendererState.h"

#include "engine/render/TDrawCache.h"
#include "engine/render/TTextGraphic.h"
#include "engine/render/TTexture.h"
#include "engine/scene/T2dEffect.h"

namespace KW50
{

namespace
{
TRendererState* g_state = nullptr;
}

TRendererState* TRendererState::Get()
{
    return g_state;
}

TRendererState::TRendererState()
{
    g_state = this;
}

TRendererState::~TRendererState()
{
    if (g_state == this)
        g_state = nullptr;
}

} // namespace KW50
