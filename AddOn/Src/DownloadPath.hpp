// Where a download from the page is offered to be saved.
#ifndef QUANDREL_DOWNLOADPATH_HPP
#define QUANDREL_DOWNLOADPATH_HPP

#include <string>

// The user's Documents folder (created when missing), a backslash and the
// suggested name; empty when the folder cannot be obtained. UTF-8 texts.
std::string BuildDownloadPath(const std::string& suggestedName);

#endif
