#pragma once

#include "engine/foundation/TFileData.h"

#include <cstdint>
#include <memory>

namespace KW50
{

class str;

// The stream of the file layer: opens a virtual name through the file table and reads or writes its bytes
// through the file-data kind that the location calls for. One thread at a time.
class TFile
{
public:
    TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;
    ~TFile();

    // Closes what was open, then opens the name with one of the kFileMode values. "buffer:" opens an
    // empty in-memory stream. Writing creates the missing folders on the way to the file.
    bool Open(const str& name, int mode);
    void Close();
    bool IsOpen() const { return m_data != nullptr; }

    int32_t Read(void* destination, int32_t count);
    int32_t Write(const void* source, int32_t count);
    void Seek(int32_t offset, int origin);
    // -1 when closed.
    int32_t Tell();
    int32_t GetSize();
    // True when closed or at the end.
    bool Eof();
    void Unget();
    // The whole content for the kinds that hold it in one block ("buffer:"), else null.
    const char* GetBuffer();
    str GetBufferText();

private:
    std::unique_ptr<TFileData> m_data;
};

// Heap streams for the XML reader and writer, the decoders and the game.
// A new stream opened on the name, or null.
TFile* FileOpen(const str& name, int mode);
TFile* FileOpen(const char* name, int mode);
// Closes and deletes; null is allowed.
void FileClose(TFile* file);
void FileSeek(TFile* file, int32_t offset, int origin);
int32_t FileTell(TFile* file);
int32_t FileRead(TFile* file, void* destination, int32_t count);
int32_t FileWrite(TFile* file, const void* source, int32_t count);
bool FileEof(TFile* file);
void FileUngetc(TFile* file);
// The next byte as 0..255, or -1 at the end.
int FileGetc(TFile* file);
bool FileIsClosed(TFile* file);
void FilePutc(TFile* file, char c);
void FilePuts(TFile* file, const char* text);
void FilePutStr(TFile* file, const str& text);

} // namespace KW50
