#include "engine/web/TSimpleHttpRequest.h"

#include "engine/foundation/FileLocation.h"
#include "engine/foundation/FileTable.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/TFile.h"
#include "engine/foundation/TThread.h"
#include "engine/web/TSimpleHttp.h"
#include "platform/PlatformHttp.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace KW50
{

namespace
{

constexpr uint32_t kChunkBytes = 32768;
// The longest a request thread waits before it looks at the abandoned flag again.
constexpr uint32_t kPollWaitMs = 100;
constexpr char kUserAgent[] = "mwlib";
constexpr char kHttpsPrefix[] = "https:";
constexpr char kHttpsConnectionError[] = "Error creating connection (HTTPS) %d";
constexpr char kPostConnectionError[] = "Error creating connection (POST) %d";
constexpr char kGetConnectionError[] = "Error creating connection (InternetOpenUrl) %d";
constexpr int kNoErrorCode = -1;
constexpr int kFirstSuccessCode = 200;
constexpr int kLastSuccessCode = 299;
constexpr const char* kRequestThreadName = "http";
constexpr int kRequestThreadPriority = 0;

std::atomic<int> g_liveCount{0};
std::atomic<uint32_t> g_temporarySerial{0};

const char* ConnectionErrorFormat(const TSimpleHttpRequest::TSetup& setup)
{
    // Case matters: only the lower-case scheme counts as a secure request here.
    if (setup.url.compare(0, std::strlen(kHttpsPrefix), kHttpsPrefix) == 0)
        return kHttpsConnectionError;
    return setup.post ? kPostConnectionError : kGetConnectionError;
}

bool IsSuccessCode(int code)
{
    return code >= kFirstSuccessCode && code <= kLastSuccessCode;
}

// The disk path of a name, or empty when the name lives in a package or in memory.
std::string DiskPathOf(const str& name)
{
    str location = ResolvePath(name, false);
    if (!IsDiskLocation(location))
        return {};
    return location.CStr();
}

// Puts the finished temporary file in the place of the answer file in one step, so that the answer
// file always holds a whole answer.
bool ReplaceWithTemporary(const str& temporaryName, const str& answerName)
{
    const std::string from = DiskPathOf(temporaryName);
    const std::string to = DiskPathOf(answerName);
    if (from.empty() || to.empty())
        return false;
    std::error_code error;
    std::filesystem::rename(from, to, error);
    return !error;
}

void RemoveTemporary(const str& temporaryName)
{
    const std::string path = DiskPathOf(temporaryName);
    std::error_code ignored;
    if (!path.empty())
        std::filesystem::remove(path, ignored);
}

} // namespace

// The thread of one request. It lets go of the request when the transfer has ended, so an abandoned
// record frees itself then; the thread object waits in the list of request threads until it is joined.
class THttpRequestThread : public TThread
{
public:
    explicit THttpRequestThread(std::shared_ptr<TSimpleHttpRequest> request)
        : TThread(kRequestThreadName), m_request(std::move(request))
    {
    }
    ~THttpRequestThread() override { Stop(); }

    void Run(const std::atomic<bool>*) override
    {
        std::shared_ptr<TSimpleHttpRequest> request;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            request = m_request;
        }
        request->Run();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_request.reset();
    }
    // A stop abandons the transfer, which the request notices at its next pass.
    void RequestStop() override
    {
        TThread::RequestStop();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_request)
            m_request->Abandon();
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<TSimpleHttpRequest> m_request;
};

namespace
{

// Every request thread not yet joined. Threads whose request has ended are joined when the next one
// starts, and all of them at shutdown.
struct TRequestThreads
{
    std::mutex mutex;
    std::vector<std::unique_ptr<THttpRequestThread>> threads;
};

TRequestThreads& RequestThreads()
{
    static auto* threads = new TRequestThreads;
    return *threads;
}

// Takes the threads out of the list, those that have ended or (every) all of them.
std::vector<std::unique_ptr<THttpRequestThread>> TakeThreads(bool every)
{
    TRequestThreads& all = RequestThreads();
    std::lock_guard<std::mutex> lock(all.mutex);
    std::vector<std::unique_ptr<THttpRequestThread>> taken;
    for (auto thread = all.threads.begin(); thread != all.threads.end();)
    {
        if (every || !(*thread)->IsRunning())
        {
            taken.push_back(std::move(*thread));
            thread = all.threads.erase(thread);
        }
        else
        {
            ++thread;
        }
    }
    return taken;
}

} // namespace

TSimpleHttpRequest::TSimpleHttpRequest(TSetup setup)
    : m_setup(std::move(setup)), m_status(TSimpleHttp::Running)
{
    ++g_liveCount;
}

TSimpleHttpRequest::~TSimpleHttpRequest()
{
    --g_liveCount;
}

int TSimpleHttpRequest::GetLiveCount()
{
    return g_liveCount.load();
}

bool TSimpleHttpRequest::Start(const std::shared_ptr<TSimpleHttpRequest>& request)
{
    // Joined outside the list's lock: a stop waits for its thread.
    TakeThreads(false).clear();
    auto thread = std::make_unique<THttpRequestThread>(request);
    if (!thread->Start(kRequestThreadPriority))
    {
        request->m_status.store(TSimpleHttp::Failed);
        return false;
    }
    TRequestThreads& all = RequestThreads();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.threads.push_back(std::move(thread));
    return true;
}

void TSimpleHttpRequest::StopAll()
{
    std::vector<std::unique_ptr<THttpRequestThread>> threads = TakeThreads(true);
    // Every transfer is abandoned first, so that they wind down together.
    for (const auto& thread : threads)
        thread->RequestStop();
    threads.clear();
}

void TSimpleHttpRequest::Abandon()
{
    m_abandoned.store(true);
}

bool TSimpleHttpRequest::IsAbandoned() const
{
    return m_abandoned.load();
}

int32_t TSimpleHttpRequest::GetStatus() const
{
    return m_status.load(std::memory_order_acquire);
}

str TSimpleHttpRequest::GetAnswer() const
{
    if (GetStatus() != TSimpleHttp::Complete)
        return {};
    return str(m_buffer.data(), static_cast<int>(m_buffer.size()));
}

void TSimpleHttpRequest::Run()
{
    TPlatformHttpParameters parameters;
    parameters.url = m_setup.url.c_str();
    parameters.post = m_setup.post;
    parameters.body = m_setup.body.data();
    parameters.bodyLength = static_cast<uint32_t>(m_setup.body.size());
    parameters.userAgent = kUserAgent;
    parameters.connectTimeoutMs = m_setup.connectTimeoutMs;
    parameters.totalTimeoutMs = m_setup.totalTimeoutMs;
    // The option bits have nothing to do here: no answer is ever cached, and a certificate whose name
    // does not match its host is never accepted.

    int32_t status = TSimpleHttp::Failed;
    if (TPlatformHttpRequest* handle = PlatformHttpOpen(parameters))
    {
        m_chunk.resize(kChunkBytes);
        status = Transfer(handle);
        PlatformHttpClose(handle);
        m_chunk = std::vector<char>();
    }
    else
    {
        LogWrite(str::Format(ConnectionErrorFormat(m_setup), kNoErrorCode));
    }
    m_status.store(status, std::memory_order_release);
}

int32_t TSimpleHttpRequest::Transfer(TPlatformHttpRequest* handle)
{
    uint32_t available = 0;
    TPlatformHttpState state = TPlatformHttpState::Waiting;
    while (state == TPlatformHttpState::Waiting && !IsAbandoned())
        state = PlatformHttpPoll(handle, kPollWaitMs, &available);
    if (IsAbandoned())
        return TSimpleHttp::Failed;
    if (state == TPlatformHttpState::Failed)
    {
        if (PlatformHttpGetStatusCode(handle) == 0)
            LogWrite(str::Format(ConnectionErrorFormat(m_setup), PlatformHttpGetError(handle)));
        return TSimpleHttp::Failed;
    }

    // The answer goes to a file of its own first, so that a broken or refused answer never replaces
    // the one stored before.
    TFile* file = nullptr;
    const str answerName(m_setup.responseFile.c_str());
    str temporaryName;
    if (!m_setup.responseFile.empty())
    {
        temporaryName = answerName + str::Format(".%u.part", ++g_temporarySerial);
        file = FileOpen(temporaryName, kFileModeWrite);
        if (!file)
            return TSimpleHttp::FileOpenFailed;
    }

    while (!IsAbandoned())
    {
        if (state == TPlatformHttpState::DataReady && !TakeAvailable(handle, available, file))
            state = TPlatformHttpState::Failed;
        if (state == TPlatformHttpState::Finished || state == TPlatformHttpState::Failed)
            break;
        state = PlatformHttpPoll(handle, kPollWaitMs, &available);
    }
    const bool toFile = file != nullptr;
    FileClose(file);

    const int code = PlatformHttpGetStatusCode(handle);
    int32_t status = TSimpleHttp::Failed;
    if (state == TPlatformHttpState::Finished && !IsAbandoned())
    {
        if (!IsSuccessCode(code))
            LogWrite(str::Format("An HTTP request was answered with status %d.", code));
        else if (toFile && !ReplaceWithTemporary(temporaryName, answerName))
            LogWrite(str::Format("The answer could not be stored in %s.", answerName.CStr()));
        else
            status = TSimpleHttp::Complete;
    }
    if (toFile && status != TSimpleHttp::Complete)
        RemoveTemporary(temporaryName);
    return status;
}

bool TSimpleHttpRequest::TakeAvailable(TPlatformHttpRequest* handle, uint32_t available, TFile* file)
{
    while (available > 0)
    {
        const uint32_t count = PlatformHttpRead(handle, m_chunk.data(), std::min(available, kChunkBytes));
        if (count == 0)
            break;
        if (file &&
            FileWrite(file, m_chunk.data(), static_cast<int32_t>(count)) != static_cast<int32_t>(count))
            return false;
        if (!file)
            AppendToBuffer(m_chunk.data(), count);
        m_bytesReceived += count;
        available -= count;
    }
    return true;
}

void TSimpleHttpRequest::AppendToBuffer(const char* bytes, uint32_t count)
{
    m_buffer.append(bytes, count);
}

} // namespace KW50
