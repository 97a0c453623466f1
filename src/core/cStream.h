// Byte streams: the cStream interface, memory streams, file streams over cFile, and whole-file load/save.
#pragma once

#include <mutex>
#include <string>

#include "core/Types.h"

// Abstract random-access byte stream.
class cStream {
public:
    static constexpr u64 kAll = ~u64(0);
    enum Origin : u32 { kBegin = 0, kCurrent = 1, kEnd = 2 };

    virtual bool eof() const = 0;
    virtual u64 size() const = 0;
    virtual ~cStream() = default;
    virtual void setSize(u64 size) = 0;
    virtual u32 read(void* buffer, u32 count) = 0;
    virtual u32 write(const void* buffer, u32 count) = 0;
    virtual u64 seek(i64 offset, u32 origin) = 0;
    // Copies count bytes from source's position to this stream's position; kAll copies the whole
    // source from its start.
    virtual void copyFrom(cStream& source, u64 count);

    u64 tell() { return seek(0, kCurrent); }
};

// A stream over a growable buffer that grows to exactly the size needed.
class cMemoryStream : public cStream {
public:
    cMemoryStream() = default;
    explicit cMemoryStream(u64 size) { setSize(size); }
    explicit cMemoryStream(cStream& source) { assign(source); }
    cMemoryStream(const cMemoryStream& other);
    cMemoryStream& operator=(const cMemoryStream& other);
    ~cMemoryStream() override = default;

    void assign(cStream& source);
    void reserve(u64 capacity);

    bool eof() const override { return m_position >= m_size; }
    u64 size() const override { return m_size; }
    void setSize(u64 size) override;
    u32 read(void* buffer, u32 count) override;
    u32 write(const void* buffer, u32 count) override;
    u64 seek(i64 offset, u32 origin) override;
    // Reads straight into the buffer; when the source delivers less than it promised, the stream
    // ends after the bytes really read (or keeps an end that lay further on).
    void copyFrom(cStream& source, u64 count) override;

    u8* data() { return m_buffer.data; }
    const u8* data() const { return m_buffer.data; }
    u32 position() const { return m_position; }
    u32 capacity() const { return m_buffer.capacity; }

private:
    cByteArray m_buffer;
    u32 m_size = 0;
    u32 m_position = 0;
};

// A memory stream whose read throws (a pointer to an empty C string) when it cannot deliver the full count.
class cStrictMemoryStream : public cMemoryStream {
public:
    using cMemoryStream::cMemoryStream;
    u32 read(void* buffer, u32 count) override;
};

// A file handle: a POSIX descriptor, -1 when no file is open. Content paths may use backslashes.
class cFile {
public:
    enum Disposition : u32 { kCreateAlways = 0, kCreateNew = 1, kOpenAlways = 2, kOpenExisting = 3 };
    enum Access : u32 { kExecute = 1, kRead = 2, kWrite = 4 };
    enum Share : u32 { kShareDelete = 1, kShareRead = 2, kShareWrite = 4 };

    cFile() = default;
    cFile(const cFile&) = delete;
    cFile& operator=(const cFile&) = delete;
    ~cFile() { close(); }

    bool open(const std::string& path, u32 disposition, u32 access, u32 share);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    u64 size() const;
    // The size the file had when it was opened (known without asking the system again).
    u64 sizeAtOpen() const { return m_sizeAtOpen; }
    u32 read(void* buffer, u32 count);
    // Reads at an offset from the start without moving the file position.
    u32 readAt(u64 offset, void* buffer, u32 count);
    u32 write(const void* buffer, u32 count);
    u64 seek(i64 offset, u32 origin);
    bool setSize(u64 size);
    bool sync();

private:
    int m_fd = -1;
    u64 m_sizeAtOpen = 0;
};

// A stream over one file; a failed open leaves a stream whose operations fail softly.
class cFileStream : public cStream {
public:
    cFileStream(const std::string& path, u32 disposition, u32 access, u32 share) {
        m_file.open(path, disposition, access, share);
    }
    bool isOpen() const { return m_file.isOpen(); }
    bool eof() const override { return false; }
    u64 size() const override { return m_file.size(); }
    void setSize(u64 size) override { m_file.setSize(size); }
    u32 read(void* buffer, u32 count) override { return m_file.read(buffer, count); }
    u32 readAt(u64 offset, void* buffer, u32 count) { return m_file.readAt(offset, buffer, count); }
    u32 write(const void* buffer, u32 count) override { return m_file.write(buffer, count); }
    u64 seek(i64 offset, u32 origin) override { return m_file.seek(offset, origin); }
    bool sync() { return m_file.sync(); }
    u64 sizeAtOpen() const { return m_file.sizeAtOpen(); }

private:
    cFile m_file;
};

// Reads a whole file into target (appended at its position), then seeks target to 0. A file that
// cannot be opened or read completely gives false and leaves target untouched.
bool loadFile(const std::string& path, std::recursive_mutex* lock, cStream& target);
// Writes source whole to path through a temporary file in the same folder, flushed and renamed over
// the old file; a failure leaves the old file and gives false.
bool saveFile(const std::string& path, std::recursive_mutex* lock, cMemoryStream& source);
