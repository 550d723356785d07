#ifndef CEF_TESTS_HTTPSERVER_HPP
#define CEF_TESTS_HTTPSERVER_HPP

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A tiny HTTP/1.0 server on 127.0.0.1 for test pages: GET path -> body
// (text/html), 404 otherwise. Pages may be added while it runs.
class HttpServer {
 public:
  HttpServer();
  ~HttpServer();
  void Add(const std::string& path, const std::string& html);
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  void Serve();
  void Answer(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> pages_;  // guarded by mutex_
  std::thread thread_;
};

#endif
