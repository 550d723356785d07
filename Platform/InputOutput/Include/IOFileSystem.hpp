// IO::FileSystem: the host's special locations.
//
// Special locations on the virtual drive (see Win32Stub.hpp for the user name):
//   0 the host's application folder   c:\Program Files\GRAPHISOFT\ARCHICAD 21
//   1 the system folder               c:\Windows\System32
//   2 the temporary folder            c:\temp
//   5 the user's Documents folder     c:\Users\<user>\Documents
//   6 the user's application data     c:\Users\<user>\AppData\Roaming
// Any other number: an error, and the location is left unchanged.
#ifndef IO_FILESYSTEM_HPP
#define IO_FILESYSTEM_HPP

#include "IOLocation.hpp"

namespace IO {

class GS_EXPORT FileSystem {
public:
    enum SpecialFolderId : Int32 {
        ApplicationFolder = 0,
        SystemFolder = 1,
        TemporaryFolder = 2,
        UserDocuments = 5,
        UserApplicationData = 6
    };

    GSErrCode GetSpecialLocation(Int32 folderId, Location* result) const;
};

GS_EXPORT extern FileSystem fileSystem;

}

#endif
