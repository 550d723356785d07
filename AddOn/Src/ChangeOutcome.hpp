// What the idle slot's steps achieved since the pending-change queues were last
// empty. When they are empty again, the user is told: the success message only
// when every change since then succeeded; otherwise one line per element whose
// change failed, naming the element and what failed, and one error report.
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

// The change of that kind failed for the element (once per element and kind is enough).
void RecordFailedChange(const API_Guid& elemGuid, ChangeKind kind);

// Tells the user the outcome in the report window, with an alert, and forgets
// the failures: "Elementparametern sind erfolgreich geändert." when nothing
// failed; else a line "Element GUID: failed to change ..." per element, in the
// order their first failure came, then "Quandrel Add-On: Unbekannter Fehler".
void ReportChangeOutcome();

// Forgets every failure without telling anybody.
void ForgetFailedChanges();

}

#endif
