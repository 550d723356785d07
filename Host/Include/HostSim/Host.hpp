// The host simulator as a library: the building model, the host's function
// table, palettes, alerts, the report window, undo, menus and project events.
// Used by the hostsim program and, in-process, by the tests.
//
// Threads: the "main thread" is the thread that constructed the Host. Every
// function-table call may come from any thread; one lock serialises the model.
// Functions of this class are called on the main thread unless noted.
#ifndef HOSTSIM_HOST_HPP
#define HOSTSIM_HOST_HPP

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/json.h>

#include "ACAPinc.h"

namespace HostSim {

struct ReportLine {
    std::string text;   // UTF-8, exactly as written
    bool alert = false;
};

struct AlertRecord {
    int resourceId = 0;
    std::string title;                 // UTF-8 texts of the alert resource, parameters filled in
    std::string message;
    std::string secondText;
    std::vector<std::string> buttons;
    std::vector<std::string> params;   // the four parameters as given
    int answer = 0;                    // the button number returned
};

class Host {
public:
    // Sets up the virtual drive under `rootFolder` (created when missing; an
    // empty text makes a fresh temporary folder) the way an installer would
    // leave a machine, the render executable in c:\Windows\System32 included.
    explicit Host(const std::string& rootFolder = std::string());
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    const std::string& GetRoot() const;

    // Project files (JSON). On error nothing is loaded and `error` names the key and the problem.
    bool LoadProjectFile(const std::string& path, std::string* error);
    bool LoadProjectText(const std::string& jsonText, std::string* error);
    bool SaveProjectFile(const std::string& path, std::string* error) const;
    Json::Value ProjectAsJson() const;

    // Add-ons loaded from a file (dlopen). LoadAddOn runs the entry points in order
    // and fills `name` / `description` from the environment check.
    bool LoadAddOn(const std::string& path, std::string* name, std::string* description, std::string* error);
    void UnloadAddOns();   // FreeData, then dlclose, of every loaded add-on

    // An add-on linked into the calling program (unit tests): the table for its
    // ACAPI library, with resources read from a compiled resource file.
    const API_HostFunctionTable* AttachInProcessAddOn(const std::string& compiledResourceFile);

    // Model access for the command line and tests. GUIDs are text ("{...}" or bare).
    bool Select(const std::vector<std::string>& guids, std::string* error);   // empty: select none
    Json::Value DumpElements() const;
    Json::Value DumpElement(const std::string& guid) const;   // null when unknown
    Json::Value DumpLibParts() const;
    Json::Value DumpLibraries() const;
    Json::Value DumpSelection() const;
    Json::Value DumpPalettes() const;   // id, title, visible, size, minimum size, flags

    // Report window and alerts (any thread).
    std::vector<ReportLine> GetReport() const;
    bool ReportContains(const std::string& text) const;
    void QueueAlertAnswer(int button);
    std::vector<AlertRecord> GetAlerts() const;

    // Undo stack: names of the steps, oldest first; Undo reverts the last step's changes.
    std::vector<std::string> GetUndoSteps() const;
    bool Undo();

    // Menus, events, palettes.
    bool RunMenu(short menuResId, short itemIndex, std::string* error);
    void SendProjectEvent(int eventCode);
    void SendPaletteMessage(int messageCode, GS::IntPtr param = 0);
    // Message 7 to every registered palette; each answer in registration order.
    std::vector<bool> QueryPaletteVisibility();
    bool ResizePalette(int width, int height, std::string* error);
    bool ClosePalette(std::string* error);   // the user closes the open palette
    int  CountPalettes() const;
    bool IsPaletteVisible() const;
    HWND GetPaletteWindow() const;   // nullptr without a palette
    int  GetResetDialogRectanglesCount() const;

    // Main loop: idle events to every palette with idle events enabled, then
    // tasks posted to the main thread.
    void DeliverIdle(int count = 1);
    // Runs `task` on the main thread at its next idle turn or main-loop pass (any thread).
    void PostTask(std::function<void()> task);
    void RunMainLoop(int milliseconds);
    // Runs the main loop until `predicate` holds or the time is up; true when it held.
    template <class Predicate>
    bool RunUntil(Predicate predicate, int timeoutMs)
    {
        const int step = 5;
        for (int waited = 0; ; waited += step) {
            if (predicate()) return true;
            if (waited >= timeoutMs) return false;
            RunMainLoop(step);
        }
    }

    // The browser window of the open palette (a child window that offers the
    // "eval" service); nullptr when there is none.
    HWND FindBrowserWindow() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}

#endif
