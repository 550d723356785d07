// IO::File: reading (and writing) a file at a location.
#ifndef IO_FILE_HPP
#define IO_FILE_HPP

#include <cstdio>

#include "IOLocation.hpp"

namespace IO {

// Copying is deleted because each object closes its own stdio handle when it is destroyed.
class GS_EXPORT File {
public:
    // ReadMode opens with "rb". WriteEmptyMode opens with "wb", which truncates an existing file
    // to zero length.
    enum OpenMode { ReadMode = 0, WriteEmptyMode = 1 };
    enum OnNotFound { Fail = 0, Create = 1 };

    explicit File(const Location& location, OnNotFound onNotFound = Fail);
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    GSErrCode GetStatus() const { return status; }
    GSErrCode Open(OpenMode mode);
    GSErrCode Close();
    GSErrCode GetDataLength(UInt64* length) const;
    GSErrCode ReadBin(char* buffer, USize bytesToRead, USize* bytesRead = nullptr);
    GSErrCode WriteBin(const char* buffer, USize bytesToWrite);

private:
    Location location;
    // nullptr while no stream is open. Open and Close keep it that way.
    std::FILE* handle = nullptr;
    // Set only by the constructor. Open returns it unchanged while it is not NoError.
    GSErrCode status = NoError;
};

}

#endif
