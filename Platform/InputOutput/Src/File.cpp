/*
 * Wraps a C stdio stream for one regular file named by a Location. The constructor validates the
 * location, optionally creates an empty file, and records the outcome in status. Open then opens a
 * stream in the chosen mode, ReadBin and WriteBin go through that stream, and Close or the
 * destructor releases it. GetDataLength asks stat directly, so it works whether or not the file is
 * open.
 */
#include "IOFile.hpp"

#include <sys/stat.h>

namespace IO {

File::File(const Location& location, OnNotFound onNotFound) : location(location)
{
    if (location.GetStatus() != NoError || location.IsEmpty()) {
        status = Error;
        return;
    }
    struct stat st {};
    if (stat(location.ToNativePath().c_str(), &st) != 0) {
        if (onNotFound == Create) {
            // Append mode creates the file if it is missing and does not truncate one that already
            // exists. The stream is closed at once, so only the file's existence is kept.
            std::FILE* created = std::fopen(location.ToNativePath().c_str(), "ab");
            status = created != nullptr ? NoError : Error;
            if (created != nullptr)
                std::fclose(created);
        } else {
            status = Error;
        }
    } else if (!S_ISREG(st.st_mode)) {
        // A path that exists but is a folder or another non-regular file is an error, even with
        // Create.
        status = Error;
    }
}

File::~File()
{
    Close();
}

GSErrCode File::Open(OpenMode mode)
{
    if (status != NoError)
        return status;
    // Any earlier stream is closed first, so calling Open again switches modes without keeping two
    // handles.
    Close();
    handle = std::fopen(location.ToNativePath().c_str(), mode == ReadMode ? "rb" : "wb");
    return handle != nullptr ? NoError : Error;
}

GSErrCode File::Close()
{
    if (handle != nullptr) {
        std::fclose(handle);
        handle = nullptr;
    }
    return NoError;
}

GSErrCode File::GetDataLength(UInt64* length) const
{
    struct stat st {};
    if (length == nullptr || stat(location.ToNativePath().c_str(), &st) != 0)
        return Error;
    *length = static_cast<UInt64>(st.st_size);
    return NoError;
}

GSErrCode File::ReadBin(char* buffer, USize bytesToRead, USize* bytesRead)
{
    if (handle == nullptr)
        return Error;
    const std::size_t n = std::fread(buffer, 1, bytesToRead, handle);
    if (bytesRead != nullptr)
        *bytesRead = static_cast<USize>(n);
    // A short read, such as reaching end of file before bytesToRead bytes, returns Error.
    // bytesRead still receives the count actually read.
    return n == bytesToRead ? NoError : Error;
}

GSErrCode File::WriteBin(const char* buffer, USize bytesToWrite)
{
    if (handle == nullptr)
        return Error;
    return std::fwrite(buffer, 1, bytesToWrite, handle) == bytesToWrite ? NoError : Error;
}

}
