// Costs of the CEF stand-in against real headless Chromium, measured in one
// run and reported as ratios to a bare Runtime.evaluate round trip (one
// command of the stand-in's own CDP client, straight to Chromium):
//   - a synchronous native call from page script (nativeAdd), timed by the page;
//   - a request whose reply settles a Promise, as bimPlugin.getPluginData()
//     does (nativeRequest: a process message to the browser, whose client
//     answers at once; the reply resolves the Promise in a task of its own),
//     timed by the page from the call to the Promise's reaction;
// interleaved round by round, medians of all samples. Then the resident memory
// of every process (this browser process, the render process, Chromium's page
// renderer) over 30,000 native calls with object arguments.
// Usage: cef_benchmark [rounds]
#include <json/json.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Browser/BrowserImpl.hpp"
#include "Browser/BrowserProcess.hpp"
#include "Browser/CdpClient.hpp"
#include "CefEnvironment.hpp"
#include "TestClient.hpp"
#include "include/cef_app.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Session {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser;

  bool Open() {
    CefEnvironment::Get().Start();
    CefEnvironment::Get().Server().Add("/bench.html", "<p>bench</p>");
    CefWindowInfo info;
    info.SetAsChild(CefEnvironment::Get().Parent(), RECT{0, 0, 640, 480});
    CefBrowserHost::CreateBrowser(info, client.get(), CefEnvironment::Get().Server().Url("/bench.html"),
                                  CefBrowserSettings(), nullptr);
    if (!client->WaitFor([&] { return !client->created_.empty() && client->CountNamed("contextCreated") > 0; }))
      return false;
    browser = client->Browsers().front();
    return true;
  }

  void Close() {
    browser->GetHost()->CloseBrowser(true);
    client->WaitFor([&] { return !client->closed_.empty(); });
  }
};

std::optional<Json::Value> ParseJson(const std::string& text) {
  Json::Value value;
  std::istringstream in(text);
  std::string errors;
  if (!Json::parseFromStream(Json::CharReaderBuilder(), in, &value, &errors)) return std::nullopt;
  return value;
}

double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// ---------------------------------------------------------------- timings

std::optional<Json::Value> Cdp(Session& s, const char* method, const Json::Value& params) {
  auto process = cefstandin::BrowserProcess::Current();
  auto* impl = dynamic_cast<cefstandin::BrowserImpl*>(s.browser.get());
  if (!process || !impl) return std::nullopt;
  return process->Cdp().Call(method, params, impl->SessionId(), 10000);
}

void BareRoundTrips(Session& s, int count, std::vector<double>& samples) {
  Json::Value params(Json::objectValue);
  params["expression"] = "1";
  for (int i = 0; i < count; ++i) {
    const auto start = Clock::now();
    Cdp(s, "Runtime.evaluate", params);
    samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
}

void Append(const std::string& json, std::vector<double>& samples) {
  if (auto values = ParseJson(json); values && values->isArray())
    for (const auto& v : *values) samples.push_back(v.asDouble());
}

void NativeCalls(Session& s, int count, std::vector<double>& samples) {
  Append(Eval(s.browser, "(() => { const out = []; for (let i = 0; i < " + std::to_string(count) +
                             "; i++) { const t = performance.now(); nativeAdd(1, 2);"
                             " out.push(performance.now() - t); } return out; })()"),
         samples);
}

// Started by one eval; the page tells that it is done through its title (seen
// by the client, without a script of the browser process running between the
// requests), and one more eval collects the samples.
void Requests(Session& s, int count, std::vector<double>& samples) {
  static int batch = 0;
  const std::string done = "requests " + std::to_string(++batch);
  Eval(s.browser, "window.benchDone = null; (async () => { const out = []; for (let i = 0; i < " +
                      std::to_string(count) +
                      "; i++) { const t = performance.now(); await new Promise((r) => nativeRequest('x', r));"
                      " out.push(performance.now() - t); } window.benchDone = out; document.title = '" +
                      done + "'; })(), 1");
  s.client->WaitFor([&] { return std::count(s.client->titles_.begin(), s.client->titles_.end(), done) > 0; },
                    std::chrono::minutes(2));
  Append(Eval(s.browser, "window.benchDone"), samples);
}

// ---------------------------------------------------------------- memory

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Resident set in MB.
double ResidentMb(int pid) {
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

// Fields of /proc/PID/stat after the command: ppid is the 2nd, utime+stime the 12th and 13th.
std::vector<std::string> StatFields(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream rest(stat.substr(stat.rfind(')') + 1));
  std::vector<std::string> fields;
  for (std::string f; rest >> f;) fields.push_back(f);
  return fields;
}

// Chromium's renderer that does the page's work: among this program's
// descendants running with --type=renderer (not the stand-in's own render
// process), the one that has used the most processor time.
int PageRendererPid() {
  std::vector<int> family{getpid()};
  int best = 0;
  long bestTime = -1;
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      const std::string name = entry.path().filename();
      if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
      const int pid = std::stoi(name);
      const auto fields = StatFields(pid);
      if (fields.size() < 13 || std::count(family.begin(), family.end(), pid)) continue;
      if (!std::count(family.begin(), family.end(), std::stoi(fields[1]))) continue;
      family.push_back(pid);
      grew = true;
      std::string cmdline = ReadFile(entry.path() / "cmdline");
      std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
      if (cmdline.find("--type=renderer") == std::string::npos || cmdline.find("cef-standin") != std::string::npos)
        continue;
      const long time = std::stol(fields[11]) + std::stol(fields[12]);
      if (time > bestTime) {
        best = pid;
        bestTime = time;
      }
    }
  }
  return best;
}

int RenderProcessPid(Session& s) {
  const int before = s.client->CountNamed("pong");
  s.browser->SendProcessMessage(PID_RENDERER, CefProcessMessage::Create("ping"));
  if (!s.client->WaitFor([&] { return s.client->CountNamed("pong") > before; })) return 0;
  return s.client->MessagesNamed("pong").back().ints.at(1);
}

struct Sample {
  int calls;
  double browser, render, page;
};

void MeasureMemory(Session& s) {
  const int render = RenderProcessPid(s), page = PageRendererPid();
  const auto native = [&](int calls) {
    Eval(s.browser, "(() => { for (let i = 0; i < " + std::to_string(calls) +
                        "; i++) nativeAdd({tag: i}, [i]); return 1; })()",
         120000);
  };
  const auto sample = [&](int calls) {
    Cdp(s, "HeapProfiler.collectGarbage", Json::Value(Json::objectValue));
    return Sample{calls, ResidentMb(getpid()), ResidentMb(render), ResidentMb(page)};
  };
  native(2000);  // warm up
  std::vector<Sample> samples{sample(0)};
  for (int done = 0; done < 30000;) {
    native(1000);
    done += 1000;
    if (done % 10000 == 0) samples.push_back(sample(done));
  }
  std::printf("\nResident memory (MB) over 30,000 native calls with object arguments\n");
  std::printf("%8s %16s %16s %16s\n", "calls", "browser process", "render process", "page renderer");
  for (const auto& m : samples) std::printf("%8d %16.1f %16.1f %16.1f\n", m.calls, m.browser, m.render, m.page);
  const Sample &first = samples[1], &last = samples.back();
  const double per = (last.calls - first.calls) / 1000.0;
  std::printf("%8s %+16.3f %+16.3f %+16.3f  MB per 1,000 calls (10,000 -> 30,000)\n", "growth",
              (last.browser - first.browser) / per, (last.render - first.render) / per, (last.page - first.page) / per);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  Session s;
  if (!s.Open()) {
    std::fprintf(stderr, "no browser\n");
    return 1;
  }
  std::vector<double> bare, native, request;
  for (int warm = 0; warm < 2; ++warm) {  // first compiles and caches, not counted
    std::vector<double> ignored;
    BareRoundTrips(s, 20, ignored);
    NativeCalls(s, 20, ignored);
    Requests(s, 5, ignored);
  }
  for (int round = 0; round < rounds; ++round) {
    BareRoundTrips(s, 100, bare);
    NativeCalls(s, 100, native);
    Requests(s, 30, request);
  }
  const double reference = Median(bare);
  std::printf("Medians of %d rounds (%zu, %zu, %zu samples)\n", rounds, bare.size(), native.size(), request.size());
  std::printf("%-52s %8.3f ms\n", "bare Runtime.evaluate round trip (reference)", reference);
  std::printf("%-52s %8.3f ms  %5.2fx  (goal <= 3.5x)\n", "native call from page script", Median(native),
              Median(native) / reference);
  std::printf("%-52s %8.3f ms  %5.2fx  (goal <= 4.5x)\n", "request settling a Promise (getPluginData-style)",
              Median(request), Median(request) / reference);
  MeasureMemory(s);
  s.Close();
  CefEnvironment::Get().Stop();
  return 0;
}
