// The process start of a Windows GUI program: keeps the command line and calls WinMain.
#include <string>

#include "Win32Stub.hpp"

int main(int argc, char** argv)
{
    Win32Stub::SetCommandLine(argc, argv);
    std::string arguments;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            arguments += ' ';
        arguments += argv[i];
    }
    return WinMain(reinterpret_cast<HINSTANCE>(0x400000), nullptr, arguments.data(), SW_SHOWNORMAL);
}
