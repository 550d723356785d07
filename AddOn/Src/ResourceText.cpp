/*
 * Reads a string-list item through a zeroed 256-byte buffer into a std::string, either to return
 * it or to write it as a report line with an alert.
 */
#include "ResourceText.hpp"

#include "HostOperations.hpp"

namespace ModelBridge {

std::string ReadResourceText(short listId, short item)
{
    char buffer[256] = {};
    HostGetResourceString(buffer, listId, item, HostResourceModule());
    buffer[sizeof(buffer) - 1] = '\0';   // never read past the buffer, whatever the host left
    return std::string(buffer);
}

void ReportResourceText(short listId, short item)
{
    HostWriteReport(GS::UniString(ReadResourceText(listId, item).c_str(), CC_Default), true);
}

}
