// Library parts named after a product: found among the loaded libraries, or
// made as a copy of an element's own part, saved in the supplier's folder under
// the product folder ("Quandrel" in the user's application data), which is added
// to the project's library list. Host's main thread only, inside the idle slot
// while it holds queueBusy, before and outside its undoable step.
#ifndef QUANDREL_LIBPARTDUPLICATION_HPP
#define QUANDREL_LIBPARTDUPLICATION_HPP

#include <memory>

#include "APIdefs.h"

// One section of the source part; items of a local array of DuplicateLibPart,
// which owns sectionHandle and frees it after the new part is saved.
struct SectionData {
    API_LibPartSection sectionHeader;
    GSHandle           sectionHandle;
};

// Index of the loaded library part of that name, 0 when there is none.
Int32 FindLibPartByName(const GS::UniString& name);

// Copies the element's library part, every readable section, into a new part
// named productName in the supplier's folder; index of the new part, 0 when none
// was saved. An element without a library part (not of type 4 to 7, index 0, not
// readable) or whose part cannot be read gives 0 and nothing is made.
Int32 DuplicateLibPart(const API_Guid& elemGuid, const GS::UniString& productName, const GS::UniString& supplierName);

// The supplier's folder (see SupplierFolderName), created when missing, when it
// can be used; null otherwise. A supplier name that gives no folder name leaves
// it null: nothing is ever made outside the product folder.
void PrepareLibPartFolder(const GS::UniString& supplierName, std::unique_ptr<IO::Location>& location);

namespace ModelBridge {

// The library-part index of an element of type 4 to 7; 0 for other types, for
// index 0, or when the element cannot be read.
Int32 LibPartIndexOfElement(const API_Guid& elemGuid);

// Puts name into partName as UTF-16, cut to what the member holds (never
// splitting a surrogate pair) and NUL-terminated.
void SetLibPartName(API_LibPart& libPart, const GS::UniString& name);

// The name of the supplier's folder: the supplier name without its trailing
// dots and blanks, as Windows names a folder created under such a name ("ACME
// Inc." -> "ACME Inc"). Empty when that is no plain folder name: nothing left,
// "." or "..", a separator or drive, a character or a device name that Windows
// refuses.
GS::UniString SupplierFolderName(const GS::UniString& supplierName);

}

#endif
