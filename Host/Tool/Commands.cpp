// The commands of hostsim. Each prints its result on the output stream: JSON
// (one line) where it is data, a short confirmation otherwise.
#include <chrono>
#include <future>
#include <ostream>
#include <thread>

#include <json/json.h>

#include "CommandInterpreter.hpp"
#include "Win32Stub.hpp"

namespace HostSim {

namespace {

// The wait used by eval, wait and key when no --timeout is given.
constexpr int defaultTimeoutMs = 10000;

// An empty indentation puts the whole value on a single line, so each data command prints exactly
// one line.
std::string Compact(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["precision"] = 16;   // 0.9 stays 0.9
    return Json::writeString(builder, value);
}

// Lets a handler set its message and return false in one statement.
bool Fail(std::string* error, const std::string& text)
{
    *error = text;
    return false;
}

// Base 0 lets stoll read hex and octal too: "0x10" gives 16 and "010" gives 8. The number must use
// the whole text and lie within [low, high]. "12a", an empty word, or a value stoll cannot hold
// (it throws) all give false.
bool ParseInt(const std::string& text, long long low, long long high, long long* value)
{
    try {
        std::size_t used = 0;
        *value = std::stoll(text, &used, 0);
        return used == text.size() && *value >= low && *value <= high;
    } catch (const std::exception&) {
        return false;
    }
}

// Checks the argument count against [low, high], so (0, 0) means no arguments at all.
bool ExpectWords(const CommandLine& line, std::size_t low, std::size_t high, std::string* error)
{
    if (line.words.size() < low || line.words.size() > high)
        return Fail(error, "wrong number of arguments");
    return true;
}

// "[--timeout MS] rest": splits the option off free text.
bool TakeTimeout(std::string* text, int* timeoutMs, std::string* error)
{
    *timeoutMs = defaultTimeoutMs;
    // Only text that starts with --timeout has the option; otherwise the text is left as it is and
    // the default applies. "--timeout 500 report done" yields 500 and the text "report done".
    if (text->compare(0, 9, "--timeout") != 0)
        return true;
    std::istringstream in(text->substr(9));
    std::string number;
    in >> number;
    long long value = 0;
    // Timeouts run from 0 to 3600000 ms; a missing number also fails here, because an empty word
    // does not parse.
    if (!ParseInt(number, 0, 3600000, &value))
        return Fail(error, "--timeout needs a number of milliseconds");
    *timeoutMs = static_cast<int>(value);
    std::string rest;
    // std::ws drops the spaces after the number, so the remaining free text starts at its first
    // character.
    std::getline(in >> std::ws, rest);
    *text = rest;
    return true;
}

bool Load(CommandContext& context, const CommandLine& line, std::string* error)
{
    // With no arguments, every --addon file not yet loaded is taken; once all are loaded, a bare
    // load finds nothing and fails.
    std::vector<std::string> files = line.words;
    if (files.empty())
        for (const std::string& file : context.addOnFiles)
            if (std::find(context.loadedFiles.begin(), context.loadedFiles.end(), file) == context.loadedFiles.end())
                files.push_back(file);
    if (files.empty())
        return Fail(error, "no add-on to load (give --addon FILE or load FILE)");
    for (const std::string& file : files) {
        std::string name, description;
        // Files load in order and the first failure stops the loop. Files before it stay loaded
        // and recorded, and their result lines are already printed.
        if (!context.host.LoadAddOn(file, &name, &description, error))
            return false;
        context.loadedFiles.push_back(file);
        Json::Value result(Json::objectValue);
        result["name"] = name;
        result["description"] = description;
        context.out << Compact(result) << "\n";
    }
    return true;
}

bool Unload(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (!ExpectWords(line, 0, 0, error))
        return false;
    context.host.UnloadAddOns();
    // Forgetting the loaded files lets a later bare load take every --addon file again.
    context.loadedFiles.clear();
    context.out << "unloaded\n";
    return true;
}

bool Menu(CommandContext& context, const CommandLine& line, std::string* error)
{
    long long resId = 0, item = 1;
    if (!ExpectWords(line, 1, 2, error))
        return false;
    // Both numbers must fit a short; ITEM defaults to 1.
    if (!ParseInt(line.words[0], INT16_MIN, INT16_MAX, &resId) || (line.words.size() == 2 && !ParseInt(line.words[1], INT16_MIN, INT16_MAX, &item)))
        return Fail(error, "RESID and ITEM must be numbers");
    if (!context.host.RunMenu(static_cast<short>(resId), static_cast<short>(item), error))
        return false;
    context.out << "ok\n";
    return true;
}

bool Event(CommandContext& context, const CommandLine& line, std::string* error)
{
    long long code = 0;
    if (!ExpectWords(line, 1, 1, error))
        return false;
    if (!ParseInt(line.words[0], 0, INT32_MAX, &code))
        return Fail(error, "CODE must be a number");
    context.host.SendProjectEvent(static_cast<int>(code));
    context.out << "ok\n";
    return true;
}

// A list of GUIDs replaces the selection and the single word none clears it; no words at all is
// refused.
bool Select(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (line.words.empty())
        return Fail(error, "give GUIDs or none");
    std::vector<std::string> guids = line.words;
    if (guids.size() == 1 && guids[0] == "none")
        guids.clear();
    if (!context.host.Select(guids, error))
        return false;
    // The selection is printed as the host holds it after the change.
    context.out << Compact(context.host.DumpSelection()) << "\n";
    return true;
}

bool Palette(CommandContext& context, const CommandLine& line, std::string* error)
{
    long long code = 0;
    if (!ExpectWords(line, 1, 1, error))
        return false;
    if (!ParseInt(line.words[0], INT32_MIN, INT32_MAX, &code))
        return Fail(error, "CODE must be a number");
    // The visibility query is the one code that returns answers: one boolean per entry the host
    // returns, printed as a JSON array. Every other code is only sent.
    if (code == APIPalMsg_IsPaletteVisible) {
        Json::Value answers(Json::arrayValue);
        for (bool visible : context.host.QueryPaletteVisibility())
            answers.append(visible);
        context.out << Compact(answers) << "\n";
        return true;
    }
    context.host.SendPaletteMessage(static_cast<int>(code));
    context.out << "ok\n";
    return true;
}

bool Resize(CommandContext& context, const CommandLine& line, std::string* error)
{
    long long width = 0, height = 0;
    if (!ExpectWords(line, 2, 2, error))
        return false;
    if (!ParseInt(line.words[0], 1, 32767, &width) || !ParseInt(line.words[1], 1, 32767, &height))
        return Fail(error, "W and H must be numbers from 1 to 32767");
    if (!context.host.ResizePalette(static_cast<int>(width), static_cast<int>(height), error))
        return false;
    context.out << "ok\n";
    return true;
}

bool Close(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (!ExpectWords(line, 0, 0, error) || !context.host.ClosePalette(error))
        return false;
    // A close can be refused, and the command still succeeds; it prints whether the palette is
    // still visible afterwards.
    context.out << (context.host.IsPaletteVisible() ? "refused" : "closed") << "\n";
    return true;
}

bool Idle(CommandContext& context, const CommandLine& line, std::string* error)
{
    long long count = 1;
    if (!ExpectWords(line, 0, 1, error))
        return false;
    // N defaults to 1 and may be 0.
    if (line.words.size() == 1 && !ParseInt(line.words[0], 0, 1000000, &count))
        return Fail(error, "N must be a number");
    context.host.DeliverIdle(static_cast<int>(count));
    context.out << "ok\n";
    return true;
}

bool RunLoop(CommandContext& context, const CommandLine& line, std::string* error)
{
    long long ms = 0;
    if (!ExpectWords(line, 1, 1, error))
        return false;
    // The same 3600000 ms cap as --timeout.
    if (!ParseInt(line.words[0], 0, 3600000, &ms))
        return Fail(error, "MS must be a number of milliseconds");
    context.host.RunMainLoop(static_cast<int>(ms));
    context.out << "ok\n";
    return true;
}

bool Wait(CommandContext& context, const CommandLine& line, std::string* error)
{
    std::string text = line.rest;
    int timeoutMs = 0;
    if (!TakeTimeout(&text, &timeoutMs, error))
        return false;
    // The remaining text must be "report " followed by at least one character.
    if (text.compare(0, 7, "report ") != 0 || text.size() <= 7)
        return Fail(error, "usage: wait [--timeout MS] report TEXT");
    // wanted is everything after "report ", inner spaces included, so "wait report two words"
    // waits for "two words".
    const std::string wanted = text.substr(7);
    // The predicate captures by reference; RunUntil calls it while running the main loop, for at
    // most timeoutMs.
    if (!context.host.RunUntil([&] { return context.host.ReportContains(wanted); }, timeoutMs))
        return Fail(error, "timed out after " + std::to_string(timeoutMs) + " ms waiting for the report \"" + wanted + "\"");
    context.out << "ok\n";
    return true;
}

bool Answer(CommandContext& context, const CommandLine& line, std::string* error)
{
    long long button = 0;
    if (!ExpectWords(line, 1, 1, error))
        return false;
    // Only button numbers 1 to 3 are accepted, and the number is queued for the next alert.
    if (!ParseInt(line.words[0], 1, 3, &button))
        return Fail(error, "N must be a button number from 1 to 3");
    context.host.QueueAlertAnswer(static_cast<int>(button));
    context.out << "ok\n";
    return true;
}

// Calls a service of the browser window on a worker thread while the main loop keeps running.
bool CallBrowserService(CommandContext& context, const std::string& name, const std::string& argument, int timeoutMs,
                        std::string* error)
{
    // The browser window is looked up at each call; without an open browser there is nothing to
    // call.
    const HWND browser = context.host.FindBrowserWindow();
    if (browser == nullptr)
        return Fail(error, "no browser is open");
    // The lambda copies the window handle, name, argument and timeout, so the worker thread holds
    // its own values while this frame pumps the loop.
    auto result = std::async(std::launch::async, [browser, name, argument, timeoutMs] {
        return Win32Stub::CallWindowService(browser, name, argument, timeoutMs);
    });
    // The main thread runs the main loop in 5 ms slices until the worker finishes, so main-loop
    // work keeps being handled during the call. The timeout itself is left to CallWindowService.
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
        context.host.RunMainLoop(5);
    try {
        // get rethrows an exception thrown on the worker, and its text becomes the command's
        // error; a normal result is printed as returned.
        context.out << result.get() << "\n";
    } catch (const std::exception& e) {
        return Fail(error, e.what());
    }
    return true;
}

bool Eval(CommandContext& context, const CommandLine& line, std::string* error)
{
    std::string script = line.rest;
    int timeoutMs = 0;
    if (!TakeTimeout(&script, &timeoutMs, error))
        return false;
    // After the optional --timeout, the rest of the line, # included, is the script.
    if (script.empty())
        return Fail(error, "usage: eval [--timeout MS] JS");
    return CallBrowserService(context, "eval", script, timeoutMs, error);
}

// The user focuses the palette's browser window (Win32 SetFocus, as the system would).
bool Focus(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (!ExpectWords(line, 0, 0, error))
        return false;
    const HWND browser = context.host.FindBrowserWindow();
    if (browser == nullptr)
        return Fail(error, "no browser is open");
    ::SetFocus(browser);
    context.out << "ok\n";
    return true;
}

// The user types one key into the palette's browser.
bool Key(CommandContext& context, const CommandLine& line, std::string* error)
{
    // The description must be exactly one word. Key takes no --timeout and always uses the
    // default.
    if (line.words.size() != 1)
        return Fail(error, "usage: key DESCRIPTION (a, Enter, Shift+Tab, Ctrl+s, ...)");
    return CallBrowserService(context, "key", line.words[0], defaultTimeoutMs, error);
}

bool Report(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (!ExpectWords(line, 0, 0, error))
        return false;
    Json::Value list(Json::arrayValue);
    // Each report line becomes an object with text and alert, in the order the host returns them.
    for (const ReportLine& entry : context.host.GetReport()) {
        Json::Value item(Json::objectValue);
        item["text"] = entry.text;
        item["alert"] = entry.alert;
        list.append(item);
    }
    context.out << Compact(list) << "\n";
    return true;
}

Json::Value TextList(const std::vector<std::string>& texts)
{
    Json::Value list(Json::arrayValue);
    for (const std::string& text : texts)
        list.append(text);
    return list;
}

bool Alerts(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (!ExpectWords(line, 0, 0, error))
        return false;
    Json::Value list(Json::arrayValue);
    // Each alert becomes one object, with its buttons and parameters as string arrays.
    for (const AlertRecord& alert : context.host.GetAlerts()) {
        Json::Value item(Json::objectValue);
        item["id"] = alert.resourceId;
        item["title"] = alert.title;
        item["message"] = alert.message;
        item["secondText"] = alert.secondText;
        item["buttons"] = TextList(alert.buttons);
        item["params"] = TextList(alert.params);
        item["answer"] = alert.answer;
        list.append(item);
    }
    context.out << Compact(list) << "\n";
    return true;
}

bool Undo(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (!ExpectWords(line, 0, 0, error))
        return false;
    // The names are read before undoing, because the last name is the step Undo reverts and is
    // printed afterwards.
    const std::vector<std::string> steps = context.host.GetUndoSteps();
    // Undo is called only when a step exists; a false result from it is also reported as nothing
    // to undo.
    if (steps.empty() || !context.host.Undo())
        return Fail(error, "nothing to undo");
    context.out << "undone: " << steps.back() << "\n";
    return true;
}

bool Title(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (!ExpectWords(line, 0, 0, error))
        return false;
    const HWND browser = context.host.FindBrowserWindow();
    if (browser == nullptr)
        return Fail(error, "no browser is open");
    // The window text comes as UTF-16 and is converted to UTF-8 for the output.
    context.out << GS::Utf16ToUtf8(Win32Stub::GetWindowText(browser)) << "\n";
    return true;
}

bool Dump(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (line.words.empty())
        return Fail(error, "usage: dump elements | element GUID | libparts | libraries | selection | palettes | undo");
    const std::string& what = line.words[0];
    Json::Value result;
    // "element GUID" is the only two-word form, so it is tested before the word count. A GUID with
    // no element gives a null dump and an error.
    if (what == "element" && line.words.size() == 2) {
        result = context.host.DumpElement(line.words[1]);
        if (result.isNull())
            return Fail(error, "no element with the GUID " + line.words[1]);
    } else if (line.words.size() != 1) {
        // Every other form takes exactly one word.
        return Fail(error, "wrong number of arguments");
    } else if (what == "elements") {
        result = context.host.DumpElements();
    } else if (what == "libparts") {
        result = context.host.DumpLibParts();
    } else if (what == "libraries") {
        result = context.host.DumpLibraries();
    } else if (what == "selection") {
        result = context.host.DumpSelection();
    } else if (what == "palettes") {
        result = context.host.DumpPalettes();
    } else if (what == "undo") {
        result = TextList(context.host.GetUndoSteps());
    } else {
        return Fail(error, "cannot dump \"" + what + "\"");
    }
    context.out << Compact(result) << "\n";
    return true;
}

bool Save(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (!ExpectWords(line, 1, 1, error) || !context.host.SaveProjectFile(line.words[0], error))
        return false;
    context.out << "saved\n";
    return true;
}

// Echo takes free text: rest is printed verbatim, # included, and it never fails.
bool Echo(CommandContext& context, const CommandLine& line, std::string*)
{
    context.out << line.rest << "\n";
    return true;
}

bool Open(CommandContext& context, const CommandLine& line, std::string* error)
{
    if (!ExpectWords(line, 1, 1, error) || !context.host.LoadProjectFile(line.words[0], error))
        return false;
    context.out << "opened\n";
    return true;
}

}

// The map orders commands by name, so help lists them alphabetically; each call builds a fresh
// map.
std::map<std::string, CommandInfo> MakeCommands()
{
    return {
        { "load", { "load [FILE.apx]", "load the --addon files (or FILE): entry points in order; prints {name, description}", Load } },
        { "unload", { "unload", "FreeData and unload every add-on", Unload } },
        { "menu", { "menu RESID [ITEM]", "run a registered menu command", Menu } },
        { "event", { "event CODE", "send a project event (32 closes the project)", Event } },
        { "select", { "select GUID... | select none", "set the selection", Select } },
        { "palette", { "palette CODE", "palette control message to every registered palette (7 prints the answers)", Palette } },
        { "resize", { "resize W H", "resize the open palette's client area", Resize } },
        { "close", { "close", "the user closes the open palette", Close } },
        { "idle", { "idle [N]", "deliver N idle events (default 1) on the main thread", Idle } },
        { "run", { "run MS", "run the main loop (idle events, posted tasks) for MS ms", RunLoop } },
        { "wait", { "wait [--timeout MS] report TEXT", "run the main loop until the report window holds TEXT", Wait } },
        { "answer", { "answer N", "queue the button number of the next alert", Answer } },
        { "eval", { "eval [--timeout MS] JS", "evaluate JS in the palette browser's main frame; prints the result as JSON", Eval } },
        { "focus", { "focus", "the user focuses the palette's browser window", Focus } },
        { "key", { "key DESCRIPTION", "the user types a key into the palette's browser (a, A, Enter, Tab, Shift+Tab, Ctrl+s, F5, ...); prints JSON", Key } },
        { "report", { "report", "print the report window (JSON)", Report } },
        { "alerts", { "alerts", "print the alerts shown (JSON)", Alerts } },
        { "undo", { "undo", "undo the last undoable step", Undo } },
        { "title", { "title", "print the browser window's text", Title } },
        { "dump", { "dump WHAT", "model as JSON: elements, element GUID, libparts, libraries, selection, palettes, undo", Dump } },
        { "save", { "save FILE", "write the model back as a project file", Save } },
        { "echo", { "echo TEXT", "print TEXT (headings in scripts)", Echo } },
        { "open", { "open FILE", "load a project file (replaces the model)", Open } },
    };
}

}
