// A loopback HTTP server for tests: pages held in memory (added at any time)
// and, optionally, the files of one folder. Listens on 127.0.0.1, a port the
// system chooses. One thread accepts; every connection is answered on a thread
// of its own, so a connection that stays silent (Chromium opens some ahead of
// need) never holds another request. Every response closes its connection.
#ifndef QUANDREL_TESTHTTPSERVER_HPP
#define QUANDREL_TESTHTTPSERVER_HPP

#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class TestHttpServer {
public:
    struct Response {
        int status = 200;
        std::string contentType = "text/html; charset=utf-8";
        std::vector<std::pair<std::string, std::string>> headers;   // written after the standard ones, as given
        std::string body;
    };

    // Both throw std::runtime_error when the server cannot listen.
    TestHttpServer();
    explicit TestHttpServer(std::string folder);
    // Stops accepting, shuts down the open connections and joins every thread.
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int Port() const { return port; }
    std::string Url(const std::string& path) const;   // "http://127.0.0.1:PORT" + path

    // A page at `path` (without query). Pages win over files of the folder.
    void Add(const std::string& path, const std::string& html);
    void Add(const std::string& path, Response response);
    // A page whose answer depends on the request: called with the request's head,
    // on the connection's thread.
    using Responder = std::function<Response(const std::string& head)>;
    void Add(const std::string& path, Responder responder);
    // Serves the files below `folder` by path; a folder's path means its index.html.
    void ServeFolder(std::string folder);

    // The heads of the requests received for `path`, in order of arrival.
    std::vector<std::string> RequestHeads(const std::string& path) const;

    // "http://127.0.0.1:PORT" + path where nothing listens (a port that was free
    // a moment ago): a load there is refused.
    static std::string RefusedUrl(const std::string& path);

private:
    struct Connection {
        int socket = -1;       // closed (and set to -1) by its thread, under mutex
        bool finished = false;
        std::thread thread;    // joined by the acceptor once finished, or by the destructor
    };

    void Accept();                             // runs on `acceptor`
    void StartConnection(int socket);          // acceptor thread, mutex held
    void ReapFinished();                       // acceptor thread
    void Serve(Connection& connection, int socket);   // runs on the connection's thread
    Response Answer(const std::string& head);         // records the head; any thread

    int listener = -1;                         // owned; closed by the destructor
    int port = 0;

    mutable std::mutex mutex;
    std::map<std::string, Responder> pages;                  // guarded by mutex
    std::string folder;                                      // guarded by mutex; empty: none
    std::map<std::string, std::vector<std::string>> heads;   // guarded by mutex
    std::list<Connection> connections;                       // guarded by mutex; stable addresses
    bool stopping = false;                                   // guarded by mutex

    std::thread acceptor;                      // owned; runs Accept until the destructor
};

#endif
