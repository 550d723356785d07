/*
 * Serves fixed pages over HTTP on a loopback port chosen by the kernel. The constructor binds and
 * listens before starting the Serve thread, so Url works as soon as construction returns. Serve
 * accepts one connection at a time, reads its request head, answers through Answer and closes it.
 * The destructor shuts the listening socket down so the blocked accept fails and Serve returns,
 * then joins the thread before closing the socket.
 */
#include "TestPageServer.hpp"

#include <sys/time.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

constexpr std::size_t maxRequestHead = 64 * 1024;

std::string ReadRequestHead(int connection)
{
    std::string head;
    char buffer[4096];
    // Reading stops at the blank line, at the bound (which can be passed by one buffer), or when
    // recv reports close, error or the 2-second timeout; a partial head is returned as is.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < maxRequestHead) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
        if (got <= 0)
            break;
        head.append(buffer, static_cast<std::size_t>(got));
    }
    return head;
}

// "GET /a/b?x HTTP/1.1" gives "/a/b"; anything else the empty text.
std::string RequestPath(const std::string& head)
{
    // Only GET is parsed; any other method yields an empty path.
    if (head.rfind("GET ", 0) != 0)
        return std::string();
    // For "GET /a/b?x HTTP/1.1" the first space or '?' after index 4 is at 8, so substr(4, 4)
    // gives "/a/b".
    const std::size_t end = head.find_first_of(" ?", 4);
    return end == std::string::npos ? std::string() : head.substr(4, end - 4);
}

void WriteAll(int connection, const std::string& data)
{
    std::size_t written = 0;
    while (written < data.size()) {
        // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; on error the rest is left unsent.
        const ssize_t put = ::send(connection, data.data() + written, data.size() - written, MSG_NOSIGNAL);
        if (put <= 0)
            return;
        written += static_cast<std::size_t>(put);
    }
}

}

TestPageServer::TestPageServer(std::map<std::string, std::string> pages) :
    pages(std::move(pages))
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("test page server cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    thread = std::thread([this] { Serve(); });
}

TestPageServer::~TestPageServer()
{
    ::shutdown(listener, SHUT_RDWR);
    // shutdown above makes accept4 fail, which ends Serve, so join does not block.
    thread.join();
    ::close(listener);
}

std::string TestPageServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void TestPageServer::Serve()
{
    for (;;) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        // After the destructor's shutdown, accept4 fails and the loop ends.
        if (connection < 0)
            return;
        // Chromium opens connections ahead of need; one that stays silent must not
        // hold the server (or its shutdown) for long.
        timeval patience{ 2, 0 };
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        Answer(connection);
        ::close(connection);
    }
}

void TestPageServer::Answer(int connection) const
{
    const auto page = pages.find(RequestPath(ReadRequestHead(connection)));
    const bool found = page != pages.end();
    // Content-Length below counts the body's bytes, not its characters.
    const std::string body = found ? page->second : std::string("not found");
    WriteAll(connection, std::string(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                             "Content-Type: text/html; charset=utf-8\r\n"
                             "Cache-Control: no-store\r\n"
                             "Connection: close\r\n"
                             "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}
