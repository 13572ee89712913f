/*
 * Runs the attached render command whenever the object is drawn, or draws nothing without one.
 */
#include "Orvex/AppEngine/SkinBindings/C3DGLScriptObject.h"

#include "Orvex/Core/ICommand.h"

namespace Orvex::AppEngine
{

void C3DGLScriptObject::DrawObject()
{
    if (m_render != nullptr)
        m_render->Execute();
}

} // namespace Orvex::AppEngine
