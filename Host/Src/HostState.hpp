// Everything the simulated host keeps, behind one lock. The function table's
// calls, the Host facade and the command line all work on this state.
#ifndef HOSTSIM_HOSTSTATE_HPP
#define HOSTSIM_HOSTSTATE_HPP

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HostSim/Host.hpp"
#include "Model.hpp"
#include "UndoStack.hpp"

namespace HostSim {

// A DG palette made by an add-on. The window is an entry of the Win32 window registry.
struct PaletteRecord {
    Int32 id = 0;
    API_HostContext* owner = nullptr;
    API_DGPanelEventSink* sink = nullptr;   // add-on code: called without the model lock
    void* panel = nullptr;
    HWND window = nullptr;
    short width = 0;
    short height = 0;
    short minWidth = 0;
    short minHeight = 0;
    bool visible = false;
    bool opened = false;            // PanelOpened was sent since creation or the last close
    bool eventProcessing = false;
    bool idleEnabled = false;
    bool itemsEnabled = true;
    std::string title;
};

// One panel event to deliver once the model lock is released.
struct PanelCall {
    API_DGPanelEventSink* sink = nullptr;
    void* panel = nullptr;
    Int32 event = 0;
    Int32 arg1 = 0;
    Int32 arg2 = 0;

    Int32 Deliver() const { return sink != nullptr ? sink(panel, event, arg1, arg2) : 0; }
};

using ModelLock = std::unique_lock<std::recursive_mutex>;

struct HostState {
    // The model lock: guards every member below except where noted. Recursive,
    // because an undoable command calls back into the table while it is held.
    // It is never held while add-on callbacks other than an undoable command run.
    mutable std::recursive_mutex mutex;

    Model model;
    UndoStack undo;
    std::vector<ReportLine> report;
    std::vector<AlertRecord> alerts;
    std::deque<int> alertAnswers;
    std::map<Int32, PaletteRecord> palettes;
    Int32 nextPaletteId = 1;
    int resetDialogRectangles = 0;
    // Add-on records live until the host ends, also after unloading, so a stray
    // call with an old context finds a record that answers with an error.
    std::vector<std::unique_ptr<API_HostContext>> addOns;

    // Tasks posted to the main thread: guarded by taskMutex, not the model lock.
    std::mutex taskMutex;
    std::condition_variable taskPosted;
    std::deque<std::function<void()>> tasks;

    std::string root;                  // set once at construction
    bool ownsRoot = false;
    std::thread::id mainThread;

    ModelLock Lock() const { return ModelLock(mutex); }
    PaletteRecord* FindPalette(Int32 id);
    bool IsLiveContext(const void* context) const;   // caller holds the lock
};

}

#endif
