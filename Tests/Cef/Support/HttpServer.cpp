/*
 * The constructor binds a listener to a kernel-chosen loopback port and starts one thread that
 * runs Serve. Serve accepts connections one at a time, and Answer reads each request's headers,
 * looks up the path in pages_, and replies once before closing. pages_ is shared with Add through
 * mutex_, so pages may be added while requests are served. The destructor sets stop_, which Serve
 * notices within one poll interval.
 */
#include "HttpServer.hpp"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

HttpServer::HttpServer() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed address has port 0, so the kernel picks a free port, which getsockname then
  // reports.
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 64);
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  // The thread starts last, after listener_ and port_ are set.
  thread_ = std::thread([this] { Serve(); });
}

HttpServer::~HttpServer() {
  stop_ = true;
  thread_.join();
  close(listener_);
}

void HttpServer::Add(const std::string& path, const std::string& html) {
  std::lock_guard lock(mutex_);
  pages_[path] = html;
}

void HttpServer::Serve() {
  while (!stop_) {
    pollfd p{listener_, POLLIN, 0};
    // The 50 ms timeout lets the loop see stop_ even when no client connects.
    if (poll(&p, 1, 50) <= 0) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) Answer(client);
  }
}

void HttpServer::Answer(int client) {
  std::string request;
  char buffer[4096];
  // Reading stops at the end of the headers, so any request body is ignored.
  while (request.find("\r\n\r\n") == std::string::npos) {
    pollfd p{client, POLLIN, 0};
    // A client that sends nothing for 2 s is answered with whatever has arrived.
    if (poll(&p, 1, 2000) <= 0) break;
    const ssize_t n = read(client, buffer, sizeof buffer);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  // For "GET /a.html?x=1 HTTP/1.1", start is 4, the path is "/a.html?x=1", and the next line cuts
  // it to "/a.html".
  const size_t start = request.find(' ') + 1;
  std::string path = request.substr(start, request.find(' ', start) - start);
  path = path.substr(0, path.find('?'));
  std::string body, status = "200 OK";
  {
    std::lock_guard lock(mutex_);
    auto it = pages_.find(path);
    if (it == pages_.end()) status = "404 Not Found";
    else body = it->second;
  }
  // The response declares its length and that the connection closes, matching the close after the
  // write.
  const std::string response = "HTTP/1.0 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  size_t sent = 0;
  // Writes may be partial, so the loop continues from the byte count already sent.
  while (sent < response.size()) {
    const ssize_t n = write(client, response.data() + sent, response.size() - sent);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  close(client);
}
