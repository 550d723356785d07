// Entry of the browser's sub-process executable: CEF reads the process type
// and its other switches from the command line itself.
#include <windows.h>

#include "include/cef_app.h"

#include "CEF_QuandrelRenderer.hpp"

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE /*hPrevInstance*/, LPSTR /*lpCmdLine*/, int /*nShowCmd*/)
{
    CefMainArgs mainArgs(hInstance);
    CefRefPtr<CEF_QuandrelRenderer> application = new CEF_QuandrelRenderer();
    const int exitCode = CefExecuteProcess(mainArgs, application, nullptr);
    application = nullptr;
    return exitCode;
}
