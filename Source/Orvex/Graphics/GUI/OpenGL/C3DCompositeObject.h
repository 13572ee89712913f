#pragma once

#include "Orvex/Graphics/GUI/OpenGL/C3DObjectBase.h"

namespace Orvex::GUI::OpenGL
{

// The plain grouping node: draws nothing of its own.
class C3DCompositeObject : public C3DObjectBase
{
protected:
    void DrawObject() override {}
};

} // namespace Orvex::GUI::OpenGL
