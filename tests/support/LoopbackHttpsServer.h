#pragma once

#include "tests/support/TempFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// An HTTPS server for the tests on 127.0.0.1, with a certificate that no authority signed: the
// "openssl" program (tools/install-deps installs it) makes a throwaway key and certificate for the
// address in a scratch folder and serves one connection with "s_server", answering a request with a
// status page. The server ends by itself after that connection, and at the latest after kLifetime.
class LoopbackHttpsServer
{
public:
    LoopbackHttpsServer()
    {
        if (!MakeCertificate())
            return;
        m_pid = Spawn({"timeout", kLifetime, "openssl", "s_server", "-accept", "127.0.0.1:0", "-cert",
                       m_folder / "cert.pem", "-key", m_folder / "key.pem", "-www", "-naccept", "1"},
                      m_folder / "server.txt");
        const auto end = std::chrono::steady_clock::now() + kStartPatience;
        const std::regex accept("ACCEPT 127\\.0\\.0\\.1:([0-9]+)");
        std::smatch match;
        while (m_pid > 0 && std::chrono::steady_clock::now() < end)
        {
            const std::string output = Output();
            if (std::regex_search(output, match, accept))
            {
                m_port = std::stoi(match[1]);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    ~LoopbackHttpsServer()
    {
        if (m_pid <= 0)
            return;
        if (!WaitForEnd(std::chrono::seconds(0)))
        {
            kill(m_pid, SIGTERM);
            WaitForEnd(kStopPatience);
        }
    }

    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    // 0 when the server could not start (then Output tells why).
    int Port() const { return m_port; }
    std::string Url(const std::string& path) const
    {
        return "https://127.0.0.1:" + std::to_string(m_port) + path;
    }

    // Waits until the server has ended after its one connection; false when it still runs.
    bool WaitForEnd(std::chrono::milliseconds limit)
    {
        if (m_pid <= 0)
            return true;
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid)
            {
                m_pid = -1;
                return true;
            }
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // What the server and the certificate maker printed so far.
    std::string Output() const
    {
        return ReadWholeFile(m_folder / "certificate.txt").value_or("") +
               ReadWholeFile(m_folder / "server.txt").value_or("");
    }

private:
    static constexpr const char* kLifetime = "30";
    static constexpr std::chrono::seconds kStartPatience{10};
    static constexpr std::chrono::seconds kStopPatience{5};

    bool MakeCertificate()
    {
        // A key on the P-256 curve: quick to make, unlike an RSA key.
        const std::string key = m_folder / "key.pem";
        const std::string certificate = m_folder / "cert.pem";
        const std::vector<std::string> arguments = {"timeout",
                                                    kLifetime,
                                                    "openssl",
                                                    "req",
                                                    "-x509",
                                                    "-newkey",
                                                    "ec",
                                                    "-pkeyopt",
                                                    "ec_paramgen_curve:prime256v1",
                                                    "-nodes",
                                                    "-keyout",
                                                    key,
                                                    "-out",
                                                    certificate,
                                                    "-days",
                                                    "1",
                                                    "-subj",
                                                    "/CN=127.0.0.1",
                                                    "-addext",
                                                    "subjectAltName=IP:127.0.0.1"};
        const pid_t maker = Spawn(arguments, m_folder / "certificate.txt");
        int status = 0;
        return maker > 0 && waitpid(maker, &status, 0) == maker && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }

    // Starts the program with its output (both streams) going to the file and no input; -1 on failure.
    static pid_t Spawn(const std::vector<std::string>& arguments, const std::string& outputFile)
    {
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = -1;
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    TempFolder m_folder;
    pid_t m_pid = -1;
    int m_port = 0;
};
