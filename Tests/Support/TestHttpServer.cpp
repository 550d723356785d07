/*
 * Loopback HTTP test server that answers GET with registered responses or with files from a
 * folder, records every request head by path, and serves each connection on its own thread. Accept
 * runs on the acceptor thread: it reaps finished connection threads and starts a thread per
 * accepted socket, and it stops once the destructor sets `stopping` and shuts the listener down.
 * Connections live in a std::list, so the reference each thread holds stays valid while other
 * entries are added or spliced away. `mutex` guards that list, `pages`, `folder`, `heads` and
 * `stopping`.
 */
#include "TestHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace {

// Heads beyond this size are answered 431.
constexpr std::size_t maxRequestHead = 64 * 1024;
// Caps how much is read and dropped after a 431.
constexpr std::size_t maxDrainedAfterError = 1024 * 1024;
// Receive and send timeout of every connection socket.
constexpr int patienceSeconds = 2;

enum class HeadRead { Complete, Incomplete, TooLarge };

// Reads up to the blank line that ends the request head; `head` gets the head
// without that blank line. A peer that stays silent ends in Incomplete after the
// socket's receive timeout.
HeadRead ReadHead(int socket, std::string& head)
{
    std::string received;
    char buffer[4096];
    for (;;) {
        const std::size_t end = received.find("\r\n\r\n");
        if (end != std::string::npos) {
            // end + 4 counts the blank line too, so a head whose blank line ends past 65,536 bytes
            // is TooLarge even when complete.
            if (end + 4 > maxRequestHead)
                return HeadRead::TooLarge;
            head = received.substr(0, end);
            return HeadRead::Complete;
        }
        // The check before each recv keeps `received` below maxRequestHead plus one buffer.
        if (received.size() >= maxRequestHead)
            return HeadRead::TooLarge;
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        // 0 is a closed peer; a negative result includes the receive timeout set in
        // StartConnection.
        if (got <= 0)
            return HeadRead::Incomplete;
        received.append(buffer, static_cast<std::size_t>(got));
    }
}

// Reads and drops what the peer still sends (bounded), so that closing the
// socket does not reset the connection before the peer has read our answer.
void DrainAfterError(int socket)
{
    ::shutdown(socket, SHUT_WR);
    char buffer[4096];
    std::size_t drained = 0;
    // Draining stops after 1 MiB, at the peer's close, or at the receive timeout.
    while (drained < maxDrainedAfterError) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        drained += static_cast<std::size_t>(got);
    }
}

void SendAll(int socket, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size()) {
        // MSG_NOSIGNAL keeps a peer that already closed from raising SIGPIPE.
        const ssize_t put = ::send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (put <= 0)
            return;
        sent += static_cast<std::size_t>(put);
    }
}

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 407: return "Proxy Authentication Required";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    // An unlisted code still sends its number, with a generic reason text.
    default: return "Status";
    }
}

std::string Serialize(const TestHttpServer::Response& response)
{
    std::string text = "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n"
                     + "Content-Type: " + response.contentType + "\r\n"
                     + "Content-Length: " + std::to_string(response.body.size()) + "\r\n"
                     + "Cache-Control: no-store\r\n"
                     + "Connection: close\r\n";
    // Extra headers follow the fixed ones, in the order given.
    for (const auto& [name, value] : response.headers)
        text += name + ": " + value + "\r\n";
    return text + "\r\n" + response.body;
}

TestHttpServer::Response Error(int status, const std::string& text)
{
    TestHttpServer::Response response;
    response.status = status;
    // Error responses are plain text with the default status fields of Response otherwise.
    response.contentType = "text/plain; charset=utf-8";
    response.body = text;
    return response;
}

// "/a/b?x#y" and "http://host:port/a/b?x" (as sent to a proxy) both give "/a/b".
std::string PathOf(const std::string& target)
{
    std::string path = target;
    const std::size_t scheme = path.find("://");
    if (!path.empty() && path[0] != '/' && scheme != std::string::npos) {
        const std::size_t authorityEnd = path.find_first_of("/?#", scheme + 3);
        path = authorityEnd == std::string::npos || path[authorityEnd] != '/' ? "/" : path.substr(authorityEnd);
    }
    // With no '?' or '#', npos keeps the whole path.
    return path.substr(0, path.find_first_of("?#"));
}

std::string ContentTypeOf(const std::filesystem::path& file)
{
    const std::string extension = file.extension().string();
    if (extension == ".html")
        return "text/html; charset=utf-8";
    if (extension == ".js")
        return "text/javascript; charset=utf-8";
    if (extension == ".css")
        return "text/css; charset=utf-8";
    if (extension == ".json")
        return "application/json";
    return "application/octet-stream";
}

// The file below `folder` for `path`; a folder's path means its index.html.
TestHttpServer::Response FromFolder(const std::string& folder, const std::string& path)
{
    namespace fs = std::filesystem;
    // Any ".." in the path, even inside a name like "/a..b", gives 404; an empty folder means no
    // folder is served.
    if (folder.empty() || path.empty() || path[0] != '/' || path.find("..") != std::string::npos)
        return Error(404, "not found");
    std::error_code code;
    // relative_path drops the leading '/', so "/x" joins as folder/x and "/" as the folder itself.
    fs::path file = fs::path(folder) / fs::path(path).relative_path();
    // An error filesystem query counts as false here, leading to 404 below.
    if (fs::is_directory(file, code))
        file /= "index.html";
    if (!fs::is_regular_file(file, code))
        return Error(404, "not found");
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return Error(404, "not found");
    std::ostringstream content;
    content << stream.rdbuf();
    TestHttpServer::Response response;
    response.contentType = ContentTypeOf(file);
    response.body = content.str();
    return response;
}

}

// No folder: paths without a registered page get 404.
TestHttpServer::TestHttpServer() : TestHttpServer(std::string()) {}

TestHttpServer::TestHttpServer(std::string servedFolder) : folder(std::move(servedFolder))
{
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener, 64) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // errno is read before close can change it.
        const std::string reason = std::system_category().message(errno);
        if (listener >= 0)
            ::close(listener);
        throw std::runtime_error("test HTTP server cannot listen on 127.0.0.1: " + reason);
    }
    port = ntohs(address.sin_port);
    // The thread starts only after `port` is set.
    acceptor = std::thread([this] { Accept(); });
}

TestHttpServer::~TestHttpServer()
{
    {
        // Setting `stopping` and shutting each open socket under the lock wakes any Serve blocked
        // in recv or send, and no new connection can start afterwards.
        std::lock_guard lock(mutex);
        stopping = true;
        for (const Connection& connection : connections)
            if (connection.socket >= 0)
                ::shutdown(connection.socket, SHUT_RDWR);
    }
    ::shutdown(listener, SHUT_RDWR);
    // The listener's shutdown makes accept4 fail, and Accept then sees `stopping` and returns.
    acceptor.join();
    ::close(listener);
    // The acceptor is gone, so the list no longer changes shape.
    for (Connection& connection : connections)
        connection.thread.join();
}

std::string TestHttpServer::Url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

void TestHttpServer::Add(const std::string& path, const std::string& html)
{
    Response response;
    response.body = html;
    Add(path, std::move(response));
}

void TestHttpServer::Add(const std::string& path, Response response)
{
    std::lock_guard lock(mutex);
    // The Response is copied into the lambda, so each request gets its own copy; this replaces any
    // earlier responder for the path.
    pages[path] = [response = std::move(response)](const std::string&) { return response; };
}

void TestHttpServer::Add(const std::string& path, Responder responder)
{
    std::lock_guard lock(mutex);
    pages[path] = std::move(responder);
}

void TestHttpServer::ServeFolder(std::string servedFolder)
{
    std::lock_guard lock(mutex);
    // Affects only requests answered afterwards.
    folder = std::move(servedFolder);
}

std::vector<std::string> TestHttpServer::RequestHeads(const std::string& path) const
{
    std::lock_guard lock(mutex);
    const auto found = heads.find(path);
    // Heads are filed under the path PathOf gives, in arrival order; a copy is returned.
    return found == heads.end() ? std::vector<std::string>() : found->second;
}

void TestHttpServer::Accept()
{
    for (;;) {
        const int socket = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        // errno is read at once, before ReapFinished or locking can change it.
        const int error = socket < 0 ? errno : 0;
        const bool outOfDescriptors = error == EMFILE || error == ENFILE;
        // On these errors the loop tries again instead of ending.
        const bool transient = error == EINTR || error == ECONNABORTED || outOfDescriptors;
        // Reaping on every pass joins finished threads while the server keeps running; it runs
        // outside the lock because it joins.
        ReapFinished();
        {
            std::lock_guard lock(mutex);
            // Checking `stopping` under the lock with the list keeps a socket accepted during
            // shutdown from getting a thread.
            if (stopping || (socket < 0 && !transient)) {
                if (socket >= 0)
                    ::close(socket);
                return;
            }
            if (socket >= 0) {
                StartConnection(socket);
                continue;
            }
        }
        if (outOfDescriptors)
            ::poll(nullptr, 0, 50);   // out of descriptors: give the connections time to close
    }
}

void TestHttpServer::StartConnection(int socket)
{
    // With both timeouts, a silent peer ends ReadHead as Incomplete and a peer that stops reading
    // ends SendAll.
    timeval patience{ patienceSeconds, 0 };
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    // Called with `mutex` held; the std::list entry keeps its address for the thread.
    Connection& connection = connections.emplace_back();
    connection.socket = socket;
    try {
        connection.thread = std::thread([this, &connection, socket] { Serve(connection, socket); });
    } catch (const std::system_error&) {
        ::close(socket);
        connections.pop_back();
    }
}

void TestHttpServer::ReapFinished()
{
    std::list<Connection> finished;
    {
        std::lock_guard lock(mutex);
        for (auto it = connections.begin(); it != connections.end();) {
            const auto next = std::next(it);
            // splice moves the entry without copying, so its thread object is joined from
            // `finished`.
            if (it->finished)
                finished.splice(finished.end(), connections, it);
            it = next;
        }
    }
    for (Connection& connection : finished)
        connection.thread.join();
}

void TestHttpServer::Serve(Connection& connection, int socket)
{
    std::string head;
    switch (ReadHead(socket, head)) {
    case HeadRead::Complete:
        // Answer takes the lock itself; Serve holds none while reading or sending.
        SendAll(socket, Serialize(Answer(head)));
        break;
    case HeadRead::TooLarge:
        SendAll(socket, Serialize(Error(431, "request head larger than 64 KiB")));
        // Drained so closing the socket does not reset the connection before the peer reads the
        // 431.
        DrainAfterError(socket);
        break;
    case HeadRead::Incomplete:
        // A preconnected socket that was never used: close it unanswered, so
        // that a client never takes an answer for a request it did not send.
        break;
    }
    // Closing and setting -1 under the lock keeps the destructor from shutting down a descriptor
    // number already closed here.
    std::lock_guard lock(mutex);
    ::close(socket);
    connection.socket = -1;
    connection.finished = true;
}

TestHttpServer::Response TestHttpServer::Answer(const std::string& head)
{
    // The head lacks the blank line; only its first line is tokenized, as method then target.
    std::istringstream requestLine(head.substr(0, head.find("\r\n")));
    std::string method, target;
    requestLine >> method >> target;
    if (method.empty() || target.empty())
        return Error(400, "bad request line");
    const std::string path = PathOf(target);

    std::string servedFolder;
    Responder responder;
    {
        std::lock_guard lock(mutex);
        // Every parsed request is recorded, including the ones refused with 405.
        heads[path].push_back(head);
        if (method != "GET") {
            Response refused = Error(405, "only GET is served");
            refused.headers.emplace_back("Allow", "GET");
            return refused;
        }
        const auto page = pages.find(path);
        // The responder is copied so it runs outside the lock and may itself call Add or
        // RequestHeads.
        if (page != pages.end())
            responder = page->second;
        servedFolder = folder;
    }
    // Without a registered page, the folder is tried, then 404.
    return responder ? responder(head) : FromFolder(servedFolder, path);
}

std::string TestHttpServer::RefusedUrl(const std::string& path)
{
    // Binding a probe to port 0 gets a port that was free, and after the close nothing listens
    // there.
    const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + path;
}
