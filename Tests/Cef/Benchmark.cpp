// Costs of the CEF stand-in's round trips against real headless Chromium:
// one synchronous native call from page script (timed by the page), one
// process-message round trip, and a bare Runtime.evaluate round trip.
#include <benchmark/benchmark.h>

#include "CefEnvironment.hpp"
#include "TestClient.hpp"
#include "include/cef_app.h"

namespace {

struct Session {
  CefRefPtr<TestClient> client = new TestClient();
  CefRefPtr<CefBrowser> browser;

  Session() {
    CefEnvironment::Get().Start();
    CefEnvironment::Get().Server().Add("/bench.html", "<p>bench</p>");
    CefWindowInfo info;
    info.SetAsChild(CefEnvironment::Get().Parent(), RECT{0, 0, 640, 480});
    CefBrowserHost::CreateBrowser(info, client.get(), CefEnvironment::Get().Server().Url("/bench.html"),
                                  CefBrowserSettings(), nullptr);
    client->WaitFor([&] { return !client->created_.empty() && client->CountNamed("contextCreated") > 0; });
    browser = client->Browsers().front();
  }
};

Session& TheSession() {
  static Session* session = new Session();
  return *session;
}

void BM_NativeCallFromPageScript(benchmark::State& state) {
  auto& s = TheSession();
  for (auto _ : state) {
    const std::string ms =
        Eval(s.browser, "(() => { const t = performance.now(); nativeAdd(1, 2); return performance.now() - t; })()");
    state.SetIterationTime(std::stod(ms) / 1000.0);
  }
}
BENCHMARK(BM_NativeCallFromPageScript)->UseManualTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ProcessMessageRoundTrip(benchmark::State& state) {
  auto& s = TheSession();
  for (auto _ : state) {
    const int before = [&] {
      std::lock_guard lock(s.client->mutex_);
      return s.client->CountNamed("pong");
    }();
    s.browser->SendProcessMessage(PID_RENDERER, CefProcessMessage::Create("ping"));
    s.client->WaitFor([&] { return s.client->CountNamed("pong") > before; });
  }
}
BENCHMARK(BM_ProcessMessageRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_BareRuntimeEvaluate(benchmark::State& state) {
  auto& s = TheSession();
  for (auto _ : state) benchmark::DoNotOptimize(Eval(s.browser, "1"));
}
BENCHMARK(BM_BareRuntimeEvaluate)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  TheSession().browser->GetHost()->CloseBrowser(true);
  TheSession().client->WaitFor([] { return !TheSession().client->closed_.empty(); });
  CefEnvironment::Get().Stop();
  return 0;
}
