/*
 * Gives the program one stream interface over several kinds of storage. Open turns the virtual
 * name into a location, and the location's first character picks the data object that later calls
 * are forwarded to. That object is the stream's whole state: without one the stream counts as
 * closed, and each call answers with a neutral value. The free functions wrap heap-made streams
 * and accept a null stream in the same way, so callers can go on after a failed FileOpen.
 */
#include "engine/foundation/TFile.h"

#include "engine/foundation/FileTable.h"
#include "engine/foundation/TDiskFileData.h"
#include "engine/foundation/TFlatFileMap.h"
#include "engine/foundation/TMemoryFile.h"
#include "engine/foundation/TStringFileData.h"
#include "engine/foundation/str.h"

#include <cstring>

namespace KW50
{

namespace
{

constexpr char kPackageLocationMark = '@';
constexpr char kMemoryLocationMark = '&';

} // namespace

TFile::TFile()
{
    EnsureFileMutexes();
}

TFile::~TFile() = default;

bool TFile::Open(const str& name, int mode)
{
    // The old data goes first, so a failed Open leaves the stream closed and not on its former
    // file.
    Close();
    if (name == kBufferStreamName)
    {
        // This name skips ResolvePath and always succeeds.
        m_data = std::make_unique<TStringFileData>();
        m_data->Open(str(), mode);
        return true;
    }

    // The second argument is true for reading only; write, append and read-write pass false.
    str location = ResolvePath(name, mode < kFileModeWrite);
    if (location.IsEmpty())
        return false;

    std::unique_ptr<TFileData> data;
    char mark = location.CStr()[0];
    if (mark == kPackageLocationMark)
        data = std::make_unique<TFlatFileMap>();
    else if (mark == kMemoryLocationMark)
        data = std::make_unique<TMemoryFile>();
    else
    {
        // Only disk locations need folders, and this must come before the data object opens, since
        // opening a file does not create its parent folders.
        if (mode >= kFileModeWrite && mode <= kFileModeReadWrite)
            CreateFoldersOnTheWay(location);
        data = std::make_unique<TDiskFileData>();
    }
    if (!data->Open(location, mode))
        return false;
    // The data object is kept only once it has opened, so IsOpen needs no more than a null test.
    m_data = std::move(data);
    return true;
}

void TFile::Close()
{
    if (m_data)
        m_data->Close();
    m_data.reset();
}

int32_t TFile::Read(void* destination, int32_t count)
{
    return m_data ? m_data->Read(destination, count) : 0;
}

int32_t TFile::Write(const void* source, int32_t count)
{
    return m_data ? m_data->Write(source, count) : 0;
}

void TFile::Seek(int32_t offset, int origin)
{
    if (m_data)
        m_data->Seek(offset, origin);
}

int32_t TFile::Tell()
{
    return m_data ? m_data->Tell() : -1;
}

int32_t TFile::GetSize()
{
    return m_data ? m_data->GetSize() : 0;
}

bool TFile::Eof()
{
    return !m_data || m_data->Eof();
}

void TFile::Unget()
{
    if (m_data)
        m_data->UngetLastChar();
}

const char* TFile::GetBuffer()
{
    return m_data ? m_data->GetBuffer() : nullptr;
}

str TFile::GetBufferText()
{
    // Kinds without a single block return null here and so give an empty text, even when their
    // size is above zero.
    const char* buffer = GetBuffer();
    int32_t size = GetSize();
    if (!buffer || size <= 0)
        return str();
    return str(buffer, size);
}

TFile* FileOpen(const str& name, int mode)
{
    auto* file = new TFile();
    if (file->Open(name, mode))
        return file;
    delete file;
    return nullptr;
}

TFile* FileOpen(const char* name, int mode)
{
    return FileOpen(str(name), mode);
}

void FileClose(TFile* file)
{
    // Close runs before the delete because the destructor does not call it on the data object.
    if (file)
        file->Close();
    delete file;
}

void FileSeek(TFile* file, int32_t offset, int origin)
{
    if (file)
        file->Seek(offset, origin);
}

int32_t FileTell(TFile* file)
{
    return file ? file->Tell() : -1;
}

int32_t FileRead(TFile* file, void* destination, int32_t count)
{
    return file ? file->Read(destination, count) : 0;
}

int32_t FileWrite(TFile* file, const void* source, int32_t count)
{
    return file ? file->Write(source, count) : 0;
}

bool FileEof(TFile* file)
{
    return !file || file->Eof();
}

void FileUngetc(TFile* file)
{
    if (file)
        file->Unget();
}

int FileGetc(TFile* file)
{
    if (!file || file->Eof())
        return -1;
    // Being unsigned keeps the byte 0xFF at 255, distinct from the -1 that marks the end.
    unsigned char byte = 0;
    // The count is tested as well, because a stream may report its end only after a read has gone
    // past it.
    return file->Read(&byte, 1) == 1 ? byte : -1;
}

bool FileIsClosed(TFile* file)
{
    return !file || !file->IsOpen();
}

void FilePutc(TFile* file, char c)
{
    FileWrite(file, &c, 1);
}

void FilePuts(TFile* file, const char* text)
{
    // The terminating zero is not written.
    if (text)
        FileWrite(file, text, static_cast<int32_t>(std::strlen(text)));
}

void FilePutStr(TFile* file, const str& text)
{
    FileWrite(file, text.CStr(), text.ByteLength());
}

} // namespace KW50
