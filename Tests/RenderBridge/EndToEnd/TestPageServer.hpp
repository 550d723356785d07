// A loopback HTTP server for the test pages: GET of a known path answers its
// HTML (UTF-8), anything else 404. One thread, one connection at a time.
#ifndef QUANDREL_TESTPAGESERVER_HPP
#define QUANDREL_TESTPAGESERVER_HPP

#include <map>
#include <string>
#include <thread>

class TestPageServer {
public:
    // pages: path (without query) -> HTML text. Listens on 127.0.0.1, a free port.
    explicit TestPageServer(std::map<std::string, std::string> pages);
    ~TestPageServer();
    TestPageServer(const TestPageServer&) = delete;
    TestPageServer& operator=(const TestPageServer&) = delete;

    std::string Url(const std::string& path) const;

private:
    void Serve();
    void Answer(int connection) const;

    const std::map<std::string, std::string> pages;   // read-only after construction
    int listener = -1;
    int port = 0;
    std::thread thread;                               // owned; runs Serve until the destructor
};

#endif
