// The library folder named in the INI file: created when missing and added to
// the project's library list. Host's main thread.
#ifndef QUANDREL_LIBRARYFOLDER_HPP
#define QUANDREL_LIBRARYFOLDER_HPP

#include "IniSettings.hpp"
#include "InputOutput.hpp"

// The folder GDL_Libraries_folder under the host's special location 6.
IO::Location LibrariesFolderLocation(const IniSettings& settings);

// Makes sure the folder exists and is writable; false (nothing else done) when it
// is not usable. Otherwise it is appended to the library list unless listed already.
bool PrepareLibraryFolder(const IniSettings& settings);

#endif
