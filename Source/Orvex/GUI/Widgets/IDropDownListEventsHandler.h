#pragma once

// What a drop-down list runs for the combo box's selection notifications:
// a pick in the dropped list gives OnSelEndOk then OnSelChange (also for the
// item already selected), the arrow keys on the closed list OnSelChange
// alone, closing without a pick OnSelEndCancel. The list asks its owner for
// the handler at every notification. GUI thread.
class IDropDownListEventsHandler
{
public:
    virtual void OnSelEndOk() = 0;
    virtual void OnSelChange(int index) = 0;
    virtual void OnSelEndCancel() = 0;
    virtual ~IDropDownListEventsHandler() = default;
};
