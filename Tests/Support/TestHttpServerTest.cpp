#include "TestHttpServer.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A client socket connected to the server; closed when it goes. Reads give up
// after `guardSeconds` so that a broken server fails the test instead of hanging it.
class Client {
public:
    explicit Client(int port, int guardSeconds = 20) : socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        timeval guard{ guardSeconds, 0 };
        ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &guard, sizeof guard);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        connected = ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(socket); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    bool Connected() const { return connected; }

    // Sends `request` and reads until the server closes the connection.
    std::string Exchange(const std::string& request)
    {
        for (std::size_t sent = 0; sent < request.size();) {
            const ssize_t put = ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (put <= 0)
                break;
            sent += static_cast<std::size_t>(put);
        }
        return ReadToEnd();
    }

    std::string ReadToEnd()
    {
        std::string received;
        char buffer[4096];
        ssize_t got;
        while ((got = ::recv(socket, buffer, sizeof buffer, 0)) > 0)
            received.append(buffer, static_cast<std::size_t>(got));
        return received;
    }

    // True while the server has neither answered nor closed this connection.
    bool StillOpenAndSilent() const
    {
        pollfd state{ socket, POLLIN, 0 };
        return ::poll(&state, 1, 0) == 0;
    }

private:
    int socket;
    bool connected = false;
};

std::string Get(const TestHttpServer& server, const std::string& target, const std::string& headers = "")
{
    Client client(server.Port());
    return client.Exchange("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n");
}

std::string BodyOf(const std::string& response)
{
    const std::size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

bool HasHeader(const std::string& response, const std::string& line)
{
    return response.substr(0, response.find("\r\n\r\n") + 2).find("\r\n" + line + "\r\n") != std::string::npos;
}

// A folder `served` with pages, next to a file that must stay out of reach.
class ServedFolder {
public:
    ServedFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "testhttpserver-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            root = pattern;
        std::filesystem::create_directories(root / "served" / "app");
        std::ofstream(root / "served" / "app" / "index.html") << "<p>app</p>";
        std::ofstream(root / "served" / "data.json") << "{\"a\":1}";
        std::ofstream(root / "served" / "shadowed.html") << "from the folder";
        std::ofstream(root / "secret.txt") << "secret";
    }
    ~ServedFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::string Served() const { return (root / "served").string(); }
    std::string Secret() const { return (root / "secret.txt").string(); }

private:
    std::filesystem::path root;
};

struct RequestCase {
    const char* name;
    std::string request;
    int status;
    std::string contentType;   // empty: not checked
    std::string body;          // empty: not checked
};

}

TEST(TestHttpServer, AnswersRequestsByPath)
{
    const ServedFolder folder;
    TestHttpServer server(folder.Served());
    server.Add("/page", "<p>page</p>");
    server.Add("/shadowed.html", "from memory");
    EXPECT_EQ(server.Url("/x"), "http://127.0.0.1:" + std::to_string(server.Port()) + "/x");

    const std::string oversized = "GET /page HTTP/1.1\r\nX-Filler: " + std::string(70 * 1024, 'a') + "\r\n\r\n";
    const RequestCase cases[] = {
        { "page", "GET /page HTTP/1.1\r\n\r\n", 200, "text/html; charset=utf-8", "<p>page</p>" },
        { "query and fragment dropped", "GET /page?x=1#top HTTP/1.1\r\n\r\n", 200, "", "<p>page</p>" },
        { "absolute form", "GET http://example.test:8080/page?x=1 HTTP/1.1\r\n\r\n", 200, "", "<p>page</p>" },
        { "folder's index", "GET /app HTTP/1.1\r\n\r\n", 200, "text/html; charset=utf-8", "<p>app</p>" },
        { "folder's index, slash", "GET /app/ HTTP/1.1\r\n\r\n", 200, "", "<p>app</p>" },
        { "file by extension", "GET /data.json HTTP/1.1\r\n\r\n", 200, "application/json", "{\"a\":1}" },
        { "page wins over file", "GET /shadowed.html HTTP/1.1\r\n\r\n", 200, "", "from memory" },
        { "parent refused", "GET /../secret.txt HTTP/1.1\r\n\r\n", 404, "", "not found" },
        { "parent inside refused", "GET /app/../../secret.txt HTTP/1.1\r\n\r\n", 404, "", "not found" },
        { "absolute file path stays inside", "GET /" + folder.Secret() + " HTTP/1.1\r\n\r\n", 404, "", "not found" },
        { "unknown", "GET /missing HTTP/1.1\r\n\r\n", 404, "", "not found" },
        { "not GET", "POST /page HTTP/1.1\r\nContent-Length: 0\r\n\r\n", 405, "", "" },
        { "head too large", oversized, 431, "", "" },
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(c.name);
        Client client(server.Port());
        ASSERT_TRUE(client.Connected());
        const std::string response = client.Exchange(c.request);
        EXPECT_EQ(response.rfind("HTTP/1.1 " + std::to_string(c.status) + " ", 0), 0u) << response.substr(0, 200);
        EXPECT_TRUE(HasHeader(response, "Content-Length: " + std::to_string(BodyOf(response).size())));
        EXPECT_TRUE(HasHeader(response, "Cache-Control: no-store"));
        EXPECT_TRUE(HasHeader(response, "Connection: close"));
        if (!c.contentType.empty()) {
            EXPECT_TRUE(HasHeader(response, "Content-Type: " + c.contentType)) << response;
        }
        if (!c.body.empty()) {
            EXPECT_EQ(BodyOf(response), c.body);
        }
    }
}

TEST(TestHttpServer, WritesStatusAndExtraHeadersAndRecordsRequestHeads)
{
    TestHttpServer server;
    TestHttpServer::Response challenge;
    challenge.status = 401;
    challenge.contentType = "text/plain";
    challenge.headers = { { "WWW-Authenticate", "Basic realm=\"test\"" }, { "X-Extra", "1" } };
    challenge.body = "who?";
    server.Add("/auth", challenge);

    const std::string first = Get(server, "/auth");
    const std::string second = Get(server, "/auth?again", "Authorization: Basic dXNlcjpwdw==\r\n");

    EXPECT_EQ(first.rfind("HTTP/1.1 401 Unauthorized\r\n", 0), 0u) << first;
    EXPECT_TRUE(HasHeader(first, "Content-Type: text/plain"));
    EXPECT_TRUE(HasHeader(first, "WWW-Authenticate: Basic realm=\"test\""));
    EXPECT_TRUE(HasHeader(first, "X-Extra: 1"));
    EXPECT_EQ(BodyOf(second), "who?");
    const std::vector<std::string> heads = server.RequestHeads("/auth");
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].find("Authorization:"), std::string::npos);
    EXPECT_EQ(heads[1].rfind("GET /auth?again HTTP/1.1\r\n", 0), 0u) << heads[1];
    EXPECT_NE(heads[1].find("\r\nAuthorization: Basic dXNlcjpwdw=="), std::string::npos) << heads[1];
    EXPECT_TRUE(server.RequestHeads("/other").empty());
}

// Chromium opens connections ahead of need; one that stays silent must not hold
// a request on another connection until the server gives up on the silent one.
TEST(TestHttpServer, SilentConnectionDoesNotHoldALaterRequest)
{
    TestHttpServer server;
    server.Add("/page", "<p>page</p>");
    Client silent(server.Port());
    ASSERT_TRUE(silent.Connected());

    const std::string response = Get(server, "/page");

    EXPECT_EQ(BodyOf(response), "<p>page</p>") << response;
    EXPECT_TRUE(silent.StillOpenAndSilent()) << "the request was answered only after the silent connection ended";
}

TEST(TestHttpServer, DestructorEndsSilentConnectionsAndReturns)
{
    auto server = std::make_unique<TestHttpServer>();
    Client silent(server->Port());
    ASSERT_TRUE(silent.Connected());
    server->Add("/page", "p");
    ASSERT_EQ(BodyOf(Get(*server, "/page")), "p");   // the silent connection has surely been accepted by now

    server.reset();

    EXPECT_EQ(silent.ReadToEnd(), "") << "a silent connection is closed unanswered";
}
