// Writing a saved library part's file into its folder on the virtual drive.
#ifndef HOSTSIM_LIBPARTFILE_HPP
#define HOSTSIM_LIBPARTFILE_HPP

#include <string>

#include "Model.hpp"

namespace HostSim {

// Writes "<name>.gsm" (the part as JSON, the project file's library-part form)
// into the part's folder. The folder must exist below `root`. Returns the host's
// error code: APIERR_BADPARS without a usable folder, APIERR_BADNAME when the
// name is no valid file name, APIERR_GENERAL when writing fails.
GSErrCode WriteLibPartFile(const LibPart& part, const std::string& root);

}

#endif
