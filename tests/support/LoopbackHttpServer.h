#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A tiny HTTP server for the tests on 127.0.0.1 and a port of the system's choice. It serves one
// connection at a time on its own thread: it reads a request (head and, by its Content-Length, body),
// records the raw bytes and gives the scripted answer.
class LoopbackHttpServer
{
public:
    struct Answer
    {
        int status = 200;
        std::string body;
        // Keeps the connection open without a word until the client leaves or the server stops.
        bool silent = false;
        // Announces the body but sends only this many bytes of it, then waits as a silent server does.
        long stallAfter = -1;
    };

    LoopbackHttpServer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_listener, kBacklog) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~LoopbackHttpServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_listener >= 0)
            close(m_listener);
    }

    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // 0 when the server could not start.
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }

    void SetAnswer(const Answer& answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer = answer;
    }

    // Every request received so far, head and body as they came.
    std::vector<std::string> Requests()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

    bool WaitForRequests(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_requests.size() >= count; });
    }

    // Whether the client of the last connection has closed it (seen while the server waits silently).
    bool WaitForClientToLeave(std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, limit, [&] { return m_clientLeft; });
    }

    // The body of a raw request (after its head).
    static std::string BodyOf(const std::string& request)
    {
        size_t end = HeadEnd(request);
        return end == std::string::npos ? std::string() : request.substr(end);
    }

    // The first line of a raw request, without its line end.
    static std::string FirstLineOf(const std::string& request)
    {
        std::string line = request.substr(0, request.find('\n'));
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

private:
    static constexpr int kBacklog = 8;
    static constexpr int kPollMs = 20;
    static constexpr size_t kReadSize = 4096;

    // The offset just after the blank line that ends the head (CR LF or bare LF lines), or npos.
    static size_t HeadEnd(const std::string& data)
    {
        size_t crlf = data.find("\r\n\r\n");
        size_t lf = data.find("\n\n");
        if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf))
            return crlf + 4;
        return lf == std::string::npos ? std::string::npos : lf + 2;
    }

    static size_t ContentLength(const std::string& head)
    {
        std::string lower = head;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t at = lower.find("content-length:");
        return at == std::string::npos ? 0 : std::strtoul(head.c_str() + at + 15, nullptr, 10);
    }

    // Waits for the fd to be readable; false when the server stops first.
    bool WaitReadable(int fd)
    {
        while (!m_stop)
        {
            pollfd entry{fd, POLLIN, 0};
            if (poll(&entry, 1, kPollMs) > 0)
                return true;
        }
        return false;
    }

    void Serve()
    {
        while (WaitReadable(m_listener))
        {
            int client = accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            Handle(client);
            close(client);
        }
    }

    void Handle(int client)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clientLeft = false;
        }
        std::string data;
        char buffer[kReadSize];
        size_t headEnd = std::string::npos;
        while (headEnd == std::string::npos || data.size() < headEnd + ContentLength(data.substr(0, headEnd)))
        {
            if (!WaitReadable(client))
                return;
            ssize_t got = recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0)
                break;
            data.append(buffer, static_cast<size_t>(got));
            headEnd = HeadEnd(data);
        }
        Answer answer;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(data);
            answer = m_answer;
        }
        m_changed.notify_all();
        if (!answer.silent)
        {
            std::string reply = "HTTP/1.0 " + std::to_string(answer.status) +
                                " Scripted\r\nContent-Length: " + std::to_string(answer.body.size()) +
                                "\r\nConnection: close\r\n\r\n";
            reply += answer.stallAfter >= 0 ? answer.body.substr(0, static_cast<size_t>(answer.stallAfter))
                                            : answer.body;
            SendAll(client, reply);
            if (answer.stallAfter < 0)
                return;
        }
        WaitForClientToClose(client);
    }

    void SendAll(int client, const std::string& bytes)
    {
        size_t sent = 0;
        while (sent < bytes.size() && !m_stop)
        {
            ssize_t result = send(client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (result <= 0)
                return;
            sent += static_cast<size_t>(result);
        }
    }

    void WaitForClientToClose(int client)
    {
        char byte = 0;
        while (WaitReadable(client))
            if (recv(client, &byte, 1, 0) <= 0)
                break;
        if (m_stop)
            return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clientLeft = true;
        }
        m_changed.notify_all();
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    Answer m_answer;
    std::vector<std::string> m_requests;
    bool m_clientLeft = false;
};
