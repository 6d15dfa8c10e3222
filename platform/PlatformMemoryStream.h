#pragma once

#include <cstdio>
#include <string>

namespace KW50
{

// A C stream that collects what is written to it in memory, for libraries that print only to a FILE*.
class PlatformMemoryStream
{
public:
    PlatformMemoryStream() = default;
    ~PlatformMemoryStream();
    PlatformMemoryStream(const PlatformMemoryStream&) = delete;
    PlatformMemoryStream& operator=(const PlatformMemoryStream&) = delete;

    // The stream to write to; null when it could not be made.
    std::FILE* Open();
    // Closes the stream and returns every byte written to it.
    std::string Finish();

private:
    std::FILE* m_file = nullptr;
    char* m_buffer = nullptr;
    size_t m_size = 0;
};

} // namespace KW50
