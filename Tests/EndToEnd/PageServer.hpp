// A small static HTTP server on loopback for the end-to-end tests: serves the
// files of one folder, "/app" meaning "/app/index.html". The port is chosen by
// the system. One thread, one connection at a time, every response closes.
#ifndef QUANDREL_TESTS_PAGESERVER_HPP
#define QUANDREL_TESTS_PAGESERVER_HPP

#include <atomic>
#include <string>
#include <thread>

class PageServer {
public:
    explicit PageServer(std::string folder);   // throws std::runtime_error when it cannot listen
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    int GetPort() const { return port; }
    std::string Url(const std::string& path) const;

private:
    void Serve();
    void Answer(int connection);

    std::string folder;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::thread thread;
};

#endif
