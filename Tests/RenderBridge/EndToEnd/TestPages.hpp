// The pages the end-to-end tests load, by path. Every page starts with the
// probe script: what the page found of bimPlugin before any script of its own,
// and helpers that record how Promises settle.
#ifndef QUANDREL_TESTPAGES_HPP
#define QUANDREL_TESTPAGES_HPP

#include <map>
#include <string>

std::map<std::string, std::string> MakeTestPages();

#endif
