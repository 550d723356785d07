// The undoable command: one named step on the undo stack. The model lock is held
// while the command runs (it calls back into the table on the same thread), so
// the step holds exactly the changes the command made. A command that fails
// (non-zero result or an exception) leaves the model as it was and adds no step;
// a command run inside another one belongs to the outer step.
#include "AddOnRecord.hpp"

namespace HostSim {

namespace {

GSErrCode RunCommand(const std::function<GSErrCode()>& command)
{
    try {
        return command();
    } catch (...) {
        return APIERR_GENERAL;
    }
}

GSErrCode CallUndoableCommand(API_HostContext* context, const GS::UniString& name, const std::function<GSErrCode()>& command)
{
    HostState* host = StateOf(context);
    if (host == nullptr)
        return APIERR_GENERAL;
    if (!command)
        return APIERR_BADPARS;
    ModelLock lock = host->Lock();
    if (host->undo.IsStepOpen())
        return RunCommand(command);
    host->undo.Open(name.ToUtf8());
    const GSErrCode result = RunCommand(command);
    if (result == NoError)
        host->undo.Commit();
    else
        host->undo.Abandon(&host->model);
    return result;
}

}

void FillUndoFunctions(API_HostFunctionTable* table)
{
    table->CallUndoableCommand = &CallUndoableCommand;
}

}
