// The palette's idle slot: applies one entry of the pending-change queues to
// the model per idle event, inside one undoable step named "Quandrel".
// Host's main thread only.
#ifndef QUANDREL_APPLYQUEUEDCHANGES_HPP
#define QUANDREL_APPLYQUEUEDCHANGES_HPP

#include "APIdefs.h"

// The whole behaviour of PaletteDialog::PanelIdle. Tries queueBusy once (an idle
// event finding it taken does nothing), takes the last entry of the first
// non-empty queue (IFC properties, property values, library parts), applies and
// removes it. When an entry was taken since the user was last told, all three
// queues are empty and no import is still queueing (ImportQueueing), it tells
// the user the outcome of those changes (ChangeOutcome.hpp) after releasing the
// flag; so does an idle event that finds the queues empty at the end of an
// import whose entries were all applied while it was queueing.
void ApplyNextQueuedChange();

// The steps; each runs inside the undoable command, the caller holds queueBusy.
// They return 0 and record what failed (ModelBridge::RecordFailedChange).
GSErrCode ApplyIfcProperties(UIndex entryIndex);
GSErrCode ApplyACProperties(UIndex entryIndex, GS::Array<API_Property>& properties);
GSErrCode ApplyLibPart(UIndex entryIndex, Int32 libPartIndex);

// Points the element at the library part, keeping its library-part parameters.
// Elements of other types than 4 to 7 are written back unchanged; so are all
// elements when libPartIndex is 0 (no part found or made): an element is never
// pointed at no part. The host's error when the element cannot be read, or when
// the change of its library part is refused; 0 when nothing was to change.
GSErrCode SetElementLibPart(const API_Guid& elemGuid, Int32 libPartIndex);

namespace ModelBridge {

// The element's "Model"/"Manufacturer" properties (definitions of valueKind 1
// with a queued name) with their current values read and the first queued value
// of each name set as text.
GS::Array<API_Property> PreparePropertyValues(const API_Guid& elemGuid,
                                              const GS::Array<GS::Pair<GS::UniString, GS::UniString>>& values);

}

#endif
