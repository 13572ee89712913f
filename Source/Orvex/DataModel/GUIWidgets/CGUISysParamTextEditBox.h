#pragma once

#include "Orvex/Core/THolder.h"
#include "Orvex/DataModel/Controls/CParamTextControl.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"

namespace Orvex::DataModel::GUIWidgets
{

// The native edit box of a parameter's text (skin element
// PARAM_TEXT_EDIT_BOX, the parameter fine-edit dialog, settings dialogs): the
// text is parsed when the box is left or Enter pressed, never while typing.
// The parameter is not owned. GUI thread only.
class CGUISysParamTextEditBox : public Core::THolder<Controls::CParamTextControl, 0>,
                                public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CGUISysParamTextEditBox(ICaptureParam* param = nullptr)
        : THolder(std::in_place, param), CTextEditBoxBase(m_held)
    {
        SetChangeOnType(false);
    }

    Controls::CParamTextControl& GetTextControl() { return m_held; }
};

} // namespace Orvex::DataModel::GUIWidgets
