/*
 * Records undo steps as before-images. While a step is open, the first WillChange per element, and
 * the first snapshot of the library parts or the library list, save the prior state; outside an
 * open step these calls record nothing. Commit pushes the step onto the stack, Abandon reverts it
 * onto the model at once, and UndoLast reverts and pops the newest committed step.
 */
#include "UndoStack.hpp"

namespace HostSim {

void UndoStep::RevertOn(Model* model) const
{
    // Elements are restored by guid; one no longer in the model is skipped.
    for (const Element& before : elementsBefore)
        if (Element* element = model->FindElement(before.guid))
            *element = before;
    if (libpartsBefore)
        model->libparts = *libpartsBefore;
    if (librariesBefore)
        model->libraries = *librariesBefore;
}

void UndoStack::Open(const std::string& name)
{
    open = std::make_unique<UndoStep>();
    open->name = name;
}

void UndoStack::Commit()
{
    if (open != nullptr)
        steps.push_back(std::move(*open));
    open.reset();
}

void UndoStack::Abandon(Model* model)
{
    if (open != nullptr)
        open->RevertOn(model);
    open.reset();
}

bool UndoStack::UndoLast(Model* model)
{
    if (steps.empty())
        return false;
    steps.back().RevertOn(model);
    steps.pop_back();
    return true;
}

std::vector<std::string> UndoStack::GetNames() const
{
    std::vector<std::string> names;
    for (const UndoStep& step : steps)
        names.push_back(step.name);
    return names;
}

void UndoStack::WillChange(const Element& element)
{
    if (open == nullptr)
        return;
    // Only the first snapshot of each guid is kept, so it holds the state from before the step
    // began.
    for (const Element& before : open->elementsBefore)
        if (before.guid == element.guid)
            return;
    open->elementsBefore.push_back(element);
}

void UndoStack::WillChangeLibParts(const Model& model)
{
    if (open != nullptr && !open->libpartsBefore)
        open->libpartsBefore = model.libparts;
}

void UndoStack::WillChangeLibraries(const Model& model)
{
    if (open != nullptr && !open->librariesBefore)
        open->librariesBefore = model.libraries;
}

}
