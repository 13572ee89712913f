// A plain native widget that writes down what happens to it (made, shown,
// hidden, moved, deleted) in a log it shares with its siblings, as pages of
// tabs and contents of panes. Shared by the control widgets' tests.
#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/GUI/CWidget.h"

#include <string>
#include <vector>

namespace OrvexTest
{

class CRecordingWidget final : public Orvex::GUI::CWidget
{
public:
    CRecordingWidget(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~CRecordingWidget() override { m_log.push_back(m_name + " deleted"); }

    bool Create(Orvex::GUI::IWidget& parent) override
    {
        m_log.push_back(m_name + " made");
        return CreateChild(parent, false, false, 0);
    }
    void Show(bool shown) override
    {
        m_log.push_back(m_name + (shown ? " shown" : " hidden"));
        CWidget::Show(shown);
    }
    void SetPosition(const Orvex::Core::C2DPoint& position) override
    {
        m_log.push_back(m_name + " placed");
        CWidget::SetPosition(position);
    }

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

} // namespace OrvexTest
