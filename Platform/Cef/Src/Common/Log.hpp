#ifndef CEF_STANDIN_LOG_HPP
#define CEF_STANDIN_LOG_HPP

#include <string>

namespace cefstandin {

// The stand-in's log: the settings' log_file (opened for append) and, when the
// environment variable QUANDREL_CEF_LOG_STDERR is set, stderr. Any thread.
// Never log credentials or request bodies.
void OpenLog(const std::string& nativePath, const std::string& processTag);
void CloseLog();
void Log(const std::string& line);

}  // namespace cefstandin

#endif
