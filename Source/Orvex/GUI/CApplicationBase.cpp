/*
 * Keeps the command line and hands it out through a view that reads the stored arguments on each
 * call, so a later SetArguments shows through references already given out.
 */
#include "Orvex/GUI/CApplicationBase.h"

namespace Orvex::GUI
{

void CApplicationBase::SetArguments(int argc, const char* const* argv)
{
    m_arguments.SetArguments(argc, argv);
}

const Containers::IConstValueVector<const char*>& CApplicationBase::GetArguments() const
{
    return m_view;
}

const char* CApplicationBase::CArgumentsView::GetValue(std::int32_t index) const
{
    const char* argument = m_arguments.GetArgument(index);
    return argument != nullptr ? argument : "";
}

} // namespace Orvex::GUI
