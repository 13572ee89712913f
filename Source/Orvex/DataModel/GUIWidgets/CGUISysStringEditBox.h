#pragma once

#include "Orvex/Core/THolder.h"
#include "Orvex/DataModel/Controls/CStringControl.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"

namespace Orvex::DataModel::GUIWidgets
{

// The native edit box of a model string (skin element TEXT_EDIT_BOX, the
// string fine-edit dialog): every edit is written at once. The string is not
// owned; without one the skin connects the control later. GUI thread only.
class CGUISysStringEditBox : public Core::THolder<Controls::CStringControl, 0>, public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CGUISysStringEditBox(ICaptureString* string = nullptr)
        : THolder(std::in_place, string), CTextEditBoxBase(m_held)
    {
        SetChangeOnType(true);
    }

    Controls::CStringControl& GetStringControl() { return m_held; }
};

} // namespace Orvex::DataModel::GUIWidgets
