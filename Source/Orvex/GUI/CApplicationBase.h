#pragma once

#include "Orvex/GUI/IApplication.h"
#include "Orvex/System/CApplicationArguments.h"

#include <cstdint>

namespace Orvex::GUI
{

// The application object's command-line arguments: the caller's texts, not
// copied (they must outlive the application; argv does).
class CApplicationBase : public virtual IApplication
{
public:
    CApplicationBase() = default;

    // A negative count or a null array with a positive count leaves no
    // arguments.
    void SetArguments(int argc, const char* const* argv);
    const Containers::IConstValueVector<const char*>& GetArguments() const override;

private:
    class CArgumentsView : public Containers::IConstValueVector<const char*>
    {
    public:
        explicit CArgumentsView(const System::CApplicationArguments& arguments) : m_arguments(arguments) {}
        std::int32_t GetCount() const override { return m_arguments.GetCount(); }
        // "" for an index out of range.
        const char* GetValue(std::int32_t index) const override;

    private:
        const System::CApplicationArguments& m_arguments;
    };

    System::CApplicationArguments m_arguments;
    CArgumentsView m_view{m_arguments};
};

} // namespace Orvex::GUI
