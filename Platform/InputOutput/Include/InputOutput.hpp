#ifndef INPUTOUTPUT_HPP
#define INPUTOUTPUT_HPP
#include "IOName.hpp"
#include "IOLocation.hpp"
#include "IOFolder.hpp"
#include "IOFile.hpp"
#include "IOFileSystem.hpp"
#endif
