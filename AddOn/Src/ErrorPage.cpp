#include "ErrorPage.hpp"

// Works byte by byte. The bytes of UTF-8 multibyte sequences never equal these ASCII characters,
// so such sequences pass through unchanged. Example: a<b becomes a&lt;b.
std::string HtmlText(const std::string& utf8)
{
    std::string html;
    html.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&': html += "&amp;"; break;
        case '<': html += "&lt;"; break;
        case '>': html += "&gt;"; break;
        case '"': html += "&quot;"; break;
        default: html += c; break;
        }
    }
    return html;
}

std::string BuildErrorPage(const std::string& failedUrl, const std::string& errorText, int errorCode)
{
    return "<html><body bgcolor=\"white\"><h2>Failed to load URL " + HtmlText(failedUrl) + " with error "
         + HtmlText(errorText) + " (" + std::to_string(errorCode) + ").</h2></body></html>";
}
