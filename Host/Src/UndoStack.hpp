// The undo stack: one step per undoable command, each remembering the model
// state it changed (elements, library parts, library list) before its first change.
#ifndef HOSTSIM_UNDOSTACK_HPP
#define HOSTSIM_UNDOSTACK_HPP

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model.hpp"

namespace HostSim {

struct UndoStep {
    std::string name;
    std::vector<Element> elementsBefore;                    // first change of each element
    std::optional<std::map<Int32, LibPart>> libpartsBefore;
    std::optional<std::vector<std::string>> librariesBefore;

    void RevertOn(Model* model) const;
};

// Guarded by the model lock.
class UndoStack {
public:
    bool IsStepOpen() const { return open != nullptr; }
    void Open(const std::string& name);
    void Commit();             // the open step becomes the last step
    void Abandon(Model* model);   // reverts the open step's changes and drops it
    bool UndoLast(Model* model);
    std::vector<std::string> GetNames() const;

    // Called before a change; remembers the old state when a step is open.
    void WillChange(const Element& element);
    void WillChangeLibParts(const Model& model);
    void WillChangeLibraries(const Model& model);

private:
    std::unique_ptr<UndoStep> open;
    std::vector<UndoStep> steps;
};

}

#endif
