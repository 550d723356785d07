// The page shown in place of a page that failed to load.
#ifndef QUANDREL_ERRORPAGE_HPP
#define QUANDREL_ERRORPAGE_HPP

#include <string>

// Each &, <, > and " becomes its named character reference; all else stays.
std::string HtmlText(const std::string& utf8);

// "<html>...Failed to load URL <url> with error <text> (<code>).</h2></body></html>",
// the address and the error text written as HTML text (UTF-8).
std::string BuildErrorPage(const std::string& failedUrl, const std::string& errorText, int errorCode);

#endif
