// The virtual Windows drive, set up the way an installer leaves a machine.
#ifndef HOSTSIM_INSTALLATION_HPP
#define HOSTSIM_INSTALLATION_HPP

#include <string>

namespace HostSim {

// Creates `requestedRoot` (or, when it is empty, a fresh temporary folder), the
// host's folders below it and the render executable in c:\Windows\System32, and
// makes it the drive root. Returns the root's absolute path; `created` tells
// whether the folder is a fresh temporary one. Throws std::runtime_error on failure.
std::string InstallVirtualDrive(const std::string& requestedRoot, bool* created);

// The render executable of this build: $QUANDREL_RENDERER_EXE, else the build's output.
std::string RendererExecutable();

}

#endif
