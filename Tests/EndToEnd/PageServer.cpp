/*
 * Serves the files of one folder over HTTP on loopback for the tests. The constructor binds port 0
 * so the system picks a free port, reads it back with getsockname, and starts a thread that runs
 * Serve. Serve polls the listener every 50 ms so that it can notice stopping. Each accepted
 * connection is fully answered by Answer and closed before the next one is accepted.
 */
#include "PageServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The suffix match is case sensitive; an unknown suffix, or none, gives application/octet-stream.
std::string ContentType(const std::string& path)
{
    auto endsWith = [&](const char* suffix) {
        const std::string s(suffix);
        return path.size() >= s.size() && path.compare(path.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith(".html"))
        return "text/html; charset=utf-8";
    if (endsWith(".js"))
        return "text/javascript; charset=utf-8";
    if (endsWith(".css"))
        return "text/css; charset=utf-8";
    if (endsWith(".json"))
        return "application/json";
    return "application/octet-stream";
}

void SendAll(int connection, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE; a short send
        // resumes from the count already sent.
        const ssize_t n = send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        // On an error or a zero return, the rest of the data is dropped without notice.
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

}

PageServer::PageServer(std::string servedFolder) : folder(std::move(servedFolder))
{
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0
        || listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("page server: cannot listen on loopback");
    port = ntohs(address.sin_port);
    thread = std::thread([this] { Serve(); });
}

PageServer::~PageServer()
{
    // Serve sees stopping within one 50 ms poll; the listener is closed only after join, once the
    // thread no longer uses it.
    stopping = true;
    thread.join();
    close(listener);
}

std::string PageServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void PageServer::Serve()
{
    while (!stopping) {
        pollfd waiting { listener, POLLIN, 0 };
        if (poll(&waiting, 1, 50) <= 0)
            continue;
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        Answer(connection);
        close(connection);
    }
}

void PageServer::Answer(int connection)
{
    std::string request;
    char buffer[4096];
    // Reads only the request head, up to the blank line or 64 KiB; a body is never read. A client
    // that stays silent for 2 s or closes gets no answer.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd readable { connection, POLLIN, 0 };
        if (poll(&readable, 1, 2000) <= 0)
            return;
        const ssize_t n = recv(connection, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    std::istringstream line(request.substr(0, request.find("\r\n")));
    std::string method, target;
    line >> method >> target;
    // Query and fragment are cut off, so "/a.html?x=1" opens "/a.html".
    target = target.substr(0, target.find_first_of("?#"));
    if (target == "/app" || target == "/app/")
        target = "/app/index.html";

    std::ifstream file;
    // A target that contains "..", or does not start with '/', is never opened and so gets a 404,
    // as does any method other than GET.
    if (target.find("..") == std::string::npos && !target.empty() && target[0] == '/')
        file.open(folder + target, std::ios::binary);
    if (method != "GET" || !file) {
        SendAll(connection, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    std::ostringstream body;
    body << file.rdbuf();
    const std::string content = body.str();
    // Content-Length and Connection: close let the client find the end of the body; no-store stops
    // the browser from reusing a cached page between tests.
    SendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: " + ContentType(target) + "\r\nContent-Length: "
                            + std::to_string(content.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n"
                            + content);
}
