// IO::Folder: a folder opened on a location, created when missing if asked.
#ifndef IO_FOLDER_HPP
#define IO_FOLDER_HPP

#include "IOLocation.hpp"

namespace IO {

class GS_EXPORT Folder {
public:
    enum OnNotFound { Fail = 0, Create = 1 };

    Folder(const Location& location, OnNotFound onNotFound = Fail);
    GSErrCode GetStatus() const { return status; }   // NoError when the folder exists (now)
    bool IsWriteable() const;

private:
    Location location;
    GSErrCode status = Error;
};

}

#endif
