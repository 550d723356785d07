#include "Browser/KeyReports.hpp"

#include <chrono>

#include "Common/Json.hpp"
#include "Common/JsonRead.hpp"

namespace cefstandin {

const char* const KeyReports::kKeyBinding = "__cefStandinKey";

// The report is sent from a message task: it runs after the event's whole
// dispatch (every listener, default actions like Tab's focus move) and, unlike
// a timer, is not throttled in a hidden page. The top document notes when, during
// a keydown, its window is blurred with the focus gone from the page: Chromium
// passed the focus on (it may give it back to the page's first or last element
// right after).
const char* KeyReports::KeyWatcherScript() {
  return "(function() { var report = window.__cefStandinKey; if (typeof report !== 'function') return;"
         " delete window.__cefStandinKey; var channel = new MessageChannel(), pending = [], out = false;"
         " var top = window === window.top;"
         " channel.port1.onmessage = function() { var e = pending.shift(); if (!e) return;"
         " report(JSON.stringify({t: e.type, p: e.defaultPrevented, o: e.type === 'keydown' && out})); };"
         " window.addEventListener('blur', function(e) { if (top && e.target === window && !document.hasFocus())"
         " out = true; }, true);"
         " ['keydown', 'keypress', 'keyup'].forEach(function(type) {"
         " window.addEventListener(type, function(e) { if (!e.isTrusted) return; if (type === 'keydown') out = false;"
         " pending.push(e); channel.port2.postMessage(0); }, true); }); })();\n"
         "//# sourceURL=cef-standin://keys";
}

void KeyReports::Clear() {
  std::lock_guard lock(mutex_);
  reports_.clear();
}

void KeyReports::Add(const std::string& payload) {
  const auto parsed = ParseJson(payload);
  if (!parsed || !Member(*parsed, "t").isString()) return;
  Report report;
  report.type = Text(Member(*parsed, "t"));
  report.prevented = IsTrue(Member(*parsed, "p"));
  report.focusLeftPage = IsTrue(Member(*parsed, "o"));
  {
    std::lock_guard lock(mutex_);
    if (reports_.size() == kMaxReports) reports_.pop_front();
    reports_.push_back(std::move(report));
  }
  added_.notify_all();
}

std::optional<KeyReports::Report> KeyReports::WaitFor(const std::string& type, int timeoutMs) {
  std::unique_lock lock(mutex_);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (true) {
    while (!reports_.empty()) {
      Report front = std::move(reports_.front());
      reports_.pop_front();
      if (front.type == type) return front;
    }
    if (added_.wait_until(lock, deadline) == std::cv_status::timeout && reports_.empty()) return std::nullopt;
  }
}

}  // namespace cefstandin
