/*
 * Exercises the HTTP client against local servers: parameters, answers in memory or in a file,
 * time-outs, refused connections, certificates and shutdown. A test opens a request, adds
 * parameters, sends it and waits for a final status; the transfer itself runs on a thread of its
 * own. An answer file may be replaced only after a whole successful answer, so the file tests look
 * at the stored text as well as at the names left in the folder. Live requests are counted across
 * the process, which is why tests of abandoned or stopped requests first wait for that count to
 * reach zero.
 */
#include "engine/web/TSimpleHttp.h"

#include "engine/web/TSimpleHttpRequest.h"
#include "tests/engine/web/WebTestFixture.h"
#include "tests/support/LoopbackHttpsServer.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace KW50
{
namespace TSimpleHttpTestFile
{
namespace
{

using std::chrono::milliseconds;

// Polls until the count is zero or the limit has passed. The count is read once more at the end,
// so a request that finishes during the last sleep still counts as gone.
bool WaitForNoLiveRequests(milliseconds limit = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (TSimpleHttpRequest::GetLiveCount() > 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(milliseconds(5));
    return TSimpleHttpRequest::GetLiveCount() == 0;
}

// The threads of this process that carry the name.
int ThreadsNamed(const std::string& name)
{
    // Linux lists a folder for each thread here, and its comm file holds the name. The kernel
    // keeps at most 15 characters, so a longer name would find no match.
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    {
        std::ifstream comm(task.path() / "comm");
        std::string taskName;
        std::getline(comm, taskName);
        count += taskName == name ? 1 : 0;
    }
    return count;
}

// Names left in the user folder apart from the expected ones: a temporary answer must never stay.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted to compare with a fixed
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

using SimpleHttpTest = WebTest;

TEST_F(SimpleHttpTest, StatusIsFailedWithoutARequest)
{
    TSimpleHttp http;
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::Failed);
    // Opening just prepares a request; until Send there is nothing running and the status stays
    // Failed.
    http.Open(m_server.Url("/").c_str(), false, str());
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::Failed) << "opened but not sent";
}

TEST_F(SimpleHttpTest, ParametersGoIntoTheQueryOfAGetAndTheFormBodyOfAPost)
{
    for (bool post : {false, true})
    {
        SCOPED_TRACE(post ? "POST" : "GET");
        // The server keeps the requests of the earlier pass, so the wait below needs the count
        // from before this one.
        const size_t before = m_server.Requests().size();
        TSimpleHttp http;
        http.Open(m_server.Url("/form").c_str(), post, str());
        http.AddParam("a", "1");
        // A space and an ampersand would break the pairs apart if they were not escaped.
        http.AddParam("b", "x y&z");
        http.Send(TSimpleHttp::kNoCacheWrite);
        ASSERT_EQ(WaitForStatus(http), TSimpleHttp::Complete);
        ASSERT_TRUE(m_server.WaitForRequests(before + 1));
        const std::string request = m_server.Requests().back();
        if (post)
        {
            EXPECT_EQ(LoopbackHttpServer::FirstLineOf(request), "POST /form HTTP/1.1");
            EXPECT_EQ(LoopbackHttpServer::BodyOf(request), "a=1&b=x%20y%26z");
            EXPECT_NE(request.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos);
        }
        else
        {
            EXPECT_EQ(LoopbackHttpServer::FirstLineOf(request), "GET /form?a=1&b=x%20y%26z HTTP/1.1");
            EXPECT_EQ(LoopbackHttpServer::BodyOf(request), "");
        }
        EXPECT_NE(request.find("User-Agent: mwlib\r\n"), std::string::npos);
    }
}

TEST_F(SimpleHttpTest, AnAnswerIsKeptInMemoryWhole)
{
    // Empty, short and long answers. The repeating alphabet would show a lost or shifted piece
    // that a run of one letter could hide, and it holds no null byte, which would end the text
    // read through CStr.
    for (size_t size : {size_t{0}, size_t{5}, size_t{200000}})
    {
        SCOPED_TRACE(size);
        std::string body(size, '\0');
        for (size_t i = 0; i < size; ++i)
            body[i] = static_cast<char>('a' + i % 26);
        m_server.SetAnswer({200, body});
        TSimpleHttp http;
        ASSERT_EQ(Fetch(http, "/answer"), TSimpleHttp::Complete);
        EXPECT_EQ(std::string(http.GetAnswer().CStr()), body);
    }
}

TEST_F(SimpleHttpTest, AnAnswerFileIsReplacedOnlyByAWholeSuccessfulAnswer)
{
    // The status decides, not the body: an empty 204 empties the stored file, while a 500 with a
    // body leaves it alone.
    const struct
    {
        int status;
        std::string body;
        int32_t expectedStatus;
        std::string expectedFile;
    } cases[] = {
        {200, "<fresh/>", TSimpleHttp::Complete, "<fresh/>"},
        {204, "", TSimpleHttp::Complete, ""},
        {500, "<error page/>", TSimpleHttp::Failed, "<stored/>"},
        {404, "", TSimpleHttp::Failed, "<stored/>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        // Written anew for each case, since a successful one has replaced it.
        m_world.Write("user/answer.xml", "<stored/>");
        m_server.SetAnswer({c.status, c.body});
        TSimpleHttp http;
        EXPECT_EQ(Fetch(http, "/settings", "user:answer.xml"), c.expectedStatus);
        EXPECT_EQ(ReadWholeFile(UserFile("answer.xml")), c.expectedFile);
        // One name in the folder means that no temporary file was left behind.
        EXPECT_EQ(FilesIn(m_userFolder), std::vector<std::string>{"answer.xml"});
    }
}

TEST_F(SimpleHttpTest, ABrokenOffAnswerLeavesTheStoredFile)
{
    UseShortTimeouts();
    m_world.Write("user/answer.xml", "<stored/>");
    LoopbackHttpServer::Answer answer{200, std::string(1000, 'x')};
    // The server announces success but stops after 10 of 1000 bytes. The status alone would look
    // complete, so the failure must come from the missing rest.
    answer.stallAfter = 10;
    m_server.SetAnswer(answer);
    TSimpleHttp http;
    EXPECT_EQ(Fetch(http, "/settings", "user:answer.xml"), TSimpleHttp::Failed);
    EXPECT_EQ(ReadWholeFile(UserFile("answer.xml")), "<stored/>");
    EXPECT_EQ(FilesIn(m_userFolder), std::vector<std::string>{"answer.xml"});
}

TEST_F(SimpleHttpTest, AnAnswerFileThatCannotBeWrittenFailsToOpen)
{
    // A file where the folder of the answer should be: no one, not even an administrator, can write there.
    m_world.Write("user/blocker", "a file");
    m_server.SetAnswer({200, "<fresh/>"});
    TSimpleHttp http;
    // A file problem has its own status, distinct from the Failed of a network error.
    EXPECT_EQ(Fetch(http, "/settings", "user:blocker/answer.xml"), TSimpleHttp::FileOpenFailed);
    EXPECT_EQ(FilesIn(m_userFolder), std::vector<std::string>{"blocker"});
}

TEST_F(SimpleHttpTest, AServerThatNeverAnswersTimesOut)
{
    // The time-outs must be short before the request is sent; otherwise the test could not end
    // within its five seconds.
    UseShortTimeouts();
    LoopbackHttpServer::Answer silent;
    silent.silent = true;
    m_server.SetAnswer(silent);
    TSimpleHttp http;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Fetch(http, "/silent"), TSimpleHttp::Failed);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(CountLogLines("Error creating connection (InternetOpenUrl) "), 1);
}

TEST_F(SimpleHttpTest, ARefusedConnectionFailsWithALogLineNamingTheKindOfRequest)
{
    // Taking the port of a server that has already ended gives an address where nobody listens, so
    // the connection is refused at once.
    int closedPort = 0;
    {
        LoopbackHttpServer gone;
        closedPort = gone.Port();
    }
    // A lower-case https chooses the HTTPS line, and among the rest a POST has its own. The
    // certificate test below shows that a POST to a lower-case https address logs the HTTPS line
    // too.
    const struct
    {
        const char* scheme;
        bool post;
        const char* logLine;
    } cases[] = {
        {"http", false, "Error creating connection (InternetOpenUrl) "},
        {"http", true, "Error creating connection (POST) "},
        {"https", false, "Error creating connection (HTTPS) "},
        {"HTTPS", true, "Error creating connection (POST) "}, // only the lower-case scheme counts as secure
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.scheme) + (c.post ? " POST" : " GET"));
        // Two cases share the POST line, so the growth of the count is checked and not the count
        // itself.
        const int before = CountLogLines(c.logLine);
        TSimpleHttp http;
        http.Open((std::string(c.scheme) + "://127.0.0.1:" + std::to_string(closedPort) + "/").c_str(),
                  c.post, str());
        http.Send(TSimpleHttp::kNoCacheWrite);
        EXPECT_EQ(WaitForStatus(http), TSimpleHttp::Failed);
        EXPECT_EQ(CountLogLines(c.logLine), before + 1);
    }
}

TEST_F(SimpleHttpTest, AnAbandonedRequestEndsAndFreesItself)
{
    // A request left over from an earlier test would spoil the check for zero at the end.
    ASSERT_TRUE(WaitForNoLiveRequests());
    LoopbackHttpServer::Answer stalled{200, std::string(100000, 'x')};
    // After 100 of 100000 bytes the server pauses, which keeps the request running while it is
    // abandoned.
    stalled.stallAfter = 100;
    m_server.SetAnswer(stalled);
    m_world.Write("user/answer.xml", "<stored/>");
    {
        TSimpleHttp http;
        http.Open(m_server.Url("/slow").c_str(), false, "user:answer.xml");
        http.Send(TSimpleHttp::kNoCacheWrite);
        // Waiting until the server has the request makes sure that the transfer is under way
        // before it is dropped.
        ASSERT_TRUE(m_server.WaitForRequests(1));
        EXPECT_EQ(http.GetStatus(), TSimpleHttp::Running);
        // A new Open abandons the running request as the destructor does.
        http.Open(m_server.Url("/other").c_str(), false, str());
        // The status belongs to the newly opened request, which has not been sent.
        EXPECT_EQ(http.GetStatus(), TSimpleHttp::Failed);
    }
    // The server sees the connection close, so the transfer really stopped and did not just lose
    // its owner.
    EXPECT_TRUE(m_server.WaitForClientToLeave()) << "the abandoned transfer stops";
    EXPECT_TRUE(WaitForNoLiveRequests());
    EXPECT_EQ(ReadWholeFile(UserFile("answer.xml")), "<stored/>");
    EXPECT_EQ(FilesIn(m_userFolder), std::vector<std::string>{"answer.xml"});
}

TEST_F(SimpleHttpTest, AServerWhoseCertificateNoAuthoritySignedIsRefused)
{
    for (bool post : {false, true})
    {
        SCOPED_TRACE(post ? "POST" : "GET");
        // A new server for each pass, because the test waits for it to end after its connection.
        LoopbackHttpsServer server;
        ASSERT_NE(server.Port(), 0) << "no HTTPS server (is openssl installed?): " << server.Output();
        const int before = CountLogLines("Error creating connection (HTTPS) ");
        TSimpleHttp http;
        http.Open(server.Url("/stats").c_str(), post, str());
        http.AddParam("a", "1");
        http.Send(TSimpleHttp::kNoCacheWrite);
        EXPECT_EQ(WaitForStatus(http), TSimpleHttp::Failed);
        // Both methods log the HTTPS line, since the scheme decides before the method does.
        EXPECT_EQ(CountLogLines("Error creating connection (HTTPS) "), before + 1);
        // The output is searched after the server has ended, when its report of the handshake is
        // complete.
        ASSERT_TRUE(server.WaitForEnd(std::chrono::seconds(10))) << "the server saw no connection";
        // The server got as far as the handshake, and the client broke it off over the certificate.
        EXPECT_NE(server.Output().find("alert unknown ca"), std::string::npos) << server.Output();
    }
}

// Requests run on engine threads named for them, and the engine's shutdown ends and joins every one:
// afterwards no request thread is left and a request that was still running has failed.
TEST_F(SimpleHttpTest, RequestThreadsAreNamedAndJoinedAtShutdown)
{
    // Threads of earlier requests would carry the same name and disturb the counts below.
    ASSERT_TRUE(WaitForNoLiveRequests());
    LoopbackHttpServer::Answer stalled{200, std::string(100000, 'x')};
    stalled.stallAfter = 100;
    m_server.SetAnswer(stalled);
    TSimpleHttp http;
    http.Open(m_server.Url("/slow").c_str(), false, str());
    http.Send(TSimpleHttp::kNoCacheWrite);
    ASSERT_TRUE(m_server.WaitForRequests(1));
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::Running);
    EXPECT_GE(ThreadsNamed("http"), 1);

    // The stalled transfer would not finish by itself here, so returning with no thread left shows
    // that StopAll broke it off. The checks after it need no waiting, because the threads are
    // already joined.
    TSimpleHttpRequest::StopAll();
    EXPECT_EQ(http.GetStatus(), TSimpleHttp::Failed) << "joined, not merely asked to stop";
    EXPECT_EQ(ThreadsNamed("http"), 0);
    EXPECT_TRUE(m_server.WaitForClientToLeave());

    // Later requests start as before.
    m_server.SetAnswer({200, "<again/>"});
    // The object whose request was stopped is used again, so neither it nor the engine stays
    // closed after StopAll.
    EXPECT_EQ(Fetch(http, "/again"), TSimpleHttp::Complete);
    EXPECT_EQ(http.GetAnswer(), str("<again/>"));
}

} // namespace
} // namespace TSimpleHttpTestFile
} // namespace KW50
