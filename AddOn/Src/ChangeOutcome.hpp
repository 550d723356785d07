// What the idle slot's steps achieved since the user was last told. Once the
// pending-change queues are empty again and no import is still queueing, the
// user is told: the success message only when every change since then
// succeeded; otherwise one line per element whose change failed, naming the
// element and what failed, and one error report.
//
// Ownership and thread: a process-wide record of this module, like the queues,
// but used only on the host's main thread (the idle slot), so queueBusy does not
// guard it. It lives until the add-on is unloaded.
#ifndef QUANDREL_CHANGEOUTCOME_HPP
#define QUANDREL_CHANGEOUTCOME_HPP

#include "APIdefs.h"

enum class ChangeKind : unsigned {
    IfcProperties  = 1,
    PropertyValues = 2,
    LibPart        = 4
};

namespace ModelBridge {

// An entry was taken out of a queue: an outcome is due.
void RecordAppliedEntry();

// True when an entry was taken since the outcome was last told.
bool ChangeOutcomeDue();

// The change of that kind failed for the element (once per element and kind is enough).
void RecordFailedChange(const API_Guid& elemGuid, ChangeKind kind);

// Tells the user the outcome in the report window, with an alert, and forgets
// it: "Elementparametern sind erfolgreich geändert." when nothing
// failed; else a line "Element GUID: failed to change ..." per element, in the
// order their first failure came, then "Quandrel Add-On: Unbekannter Fehler".
void ReportChangeOutcome();

// Forgets the outcome without telling anybody.
void ForgetChangeOutcome();

}

#endif
