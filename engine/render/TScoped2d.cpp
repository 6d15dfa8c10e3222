/*
 * Remembers whether Begin2d succeeded, so that a refused block is not closed by End2d.
 */
#include "engine/render/TScoped2d.h"

#include "engine/render/TRenderer.h"

namespace KW50
{

TScoped2d::TScoped2d() : m_active(TRenderer::GetInstance()->Begin2d()) {}

TScoped2d::~TScoped2d()
{
    if (m_active)
        TRenderer::GetInstance()->End2d();
}

} // namespace KW50
