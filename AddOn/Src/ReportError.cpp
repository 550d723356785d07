/*
 * Builds an error report from the ErrorStrings list and writes it with an alert, using the generic
 * message item when the requested one is missing.
 */
#include "ReportError.hpp"

#include <string>

#include "BoundedText.hpp"
#include "HostOperations.hpp"
#include "ResourceIds.hpp"

namespace {

constexpr Int16 TitleItem = 1;
constexpr Int16 UnknownErrorItem = 2;
constexpr std::size_t ReportBufferSize = 1024;   // the text plus its terminating zero

std::string ErrorText(Int16 item, bool* found)
{
    char buffer[256] = {};
    *found = HostGetResourceString(buffer, ErrorStrings, item, HostResourceModule());
    buffer[sizeof(buffer) - 1] = '\0';
    return buffer;
}

}

void ReportError(Int16 item)
{
    bool found = false;
    const std::string title = ErrorText(TitleItem, &found);
    // This overwrites the title's flag, so only the requested item decides whether the fallback is
    // read.
    std::string message = ErrorText(item, &found);
    if (!found)
        message = ErrorText(UnknownErrorItem, &found);

    const std::string text = TruncateUtf8(title + ": " + message, ReportBufferSize - 1);
    HostWriteReport(GS::UniString(text.c_str(), CC_Default), true);
}
