// The start that the function table's calls share: the live host behind the
// add-on's context (else APIERR_GENERAL), the arguments the call needs (else
// APIERR_BADPARS), then the model lock, held while the TableCall lives. The
// finders look up under that lock and note the error of what they miss.
// A TableCall lives on the stack of one table call, on the caller's thread.
#ifndef HOSTSIM_TABLECALL_HPP
#define HOSTSIM_TABLECALL_HPP

#include "AddOnRecord.hpp"

namespace HostSim {

class TableCall {
public:
    explicit TableCall(API_HostContext* context, bool argumentsGiven = true);
    TableCall(const TableCall&) = delete;
    TableCall& operator=(const TableCall&) = delete;

    explicit operator bool() const { return error == NoError; }
    GSErrCode Error() const { return error; }
    HostState& Host() const { return *host; }   // only while the call is good
    Model& GetModel() const { return host->model; }

    // nullptr when the call has failed already, or with APIERR_BADID / APIERR_BADINDEX.
    Element* FindElement(const API_Guid& guid);
    // The element for a change: also nullptr with APIERR_NEEDSUNDOSCOPE outside an
    // undoable command, or with APIERR_NOTMINE when it is not editable.
    Element* FindElementToChange(const API_Guid& guid);
    LibPart* FindLibPart(Int32 index);
    // The palette when it exists and belongs to the calling add-on; nullptr otherwise
    // (palette calls answer no error code).
    PaletteRecord* FindOwnPalette(Int32 paletteId);

private:
    API_HostContext* context;
    HostState* host;
    ModelLock lock;
    GSErrCode error = NoError;
};

}

#endif
