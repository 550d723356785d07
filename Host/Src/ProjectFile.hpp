// Project files: the JSON form of the building model.
#ifndef HOSTSIM_PROJECTFILE_HPP
#define HOSTSIM_PROJECTFILE_HPP

#include <string>

#include <json/json.h>

#include "Model.hpp"

namespace HostSim {

// Reads a whole project. On error returns false, leaves `model` unchanged and
// names the key and the problem in `error` ("elements[1].ifc[0].value: ...").
bool ReadProject(const Json::Value& root, Model* model, std::string* error);
Json::Value WriteProject(const Model& model);
// The text of a file in this format, ending in a line end. Reals keep every digit
// they need to read back as the same number.
std::string ProjectFileText(const Json::Value& value);

// Parts of the format shared with the dumps.
Json::Value WriteElement(const Model& model, const Element& element);
Json::Value WriteLibPart(const LibPart& part);
Json::Value WriteIfcProperty(const API_IFCProperty& property);

}

#endif
