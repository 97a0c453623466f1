// Resource containers: one mounted content folder tree or "rpfe" pack, with the data accessors of
// loose files and pack entries, and the pack writer.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/cPackEntryStream.h"
#include "app/cResource.h"

class cStream;
class cFileStream;
struct cPathParts;

// The bytes of one loose file, opened only while they are read.
class cFileDataAccessor : public cDataAccessor {
public:
    explicit cFileDataAccessor(const std::string& path) : m_path(path) {}
    cStream* getStream() override;
    ~cFileDataAccessor() override;
    bool readAll(cMemoryStream& out) override;
    void releaseStream() override;

    const std::string& path() const { return m_path; }
    std::string fileName() const override { return m_path; }

private:
    std::string m_path;
    cFileStream* m_openStream = nullptr;
};

// The bytes of one pack entry, read through the container's shared file stream under its lock.
class cPackDataAccessor : public cDataAccessor {
public:
    cPackDataAccessor(cStream* packFile, std::recursive_mutex* lock, u32 offset, u32 size)
        : m_entry(packFile, lock, offset, size) {}
    std::recursive_mutex* getLock() override { return m_entry.lock(); }
    cStream* getStream() override { return &m_entry; }
    bool readAll(cMemoryStream& out) override;
    void releaseStream() override { m_entry.releaseWindow(); }

private:
    cPackEntryStream m_entry;
};

class cResourcesContainer {
public:
    // The magic of a pack file, and the size of one entry record.
    static constexpr char kPackMagic[4] = {'r', 'p', 'f', 'e'};
    static constexpr u32 kEntryRecordSize = 16;
    // Offsets and sizes are 32-bit: a pack ends at 4 GiB - 1 at most.
    static constexpr u64 kMaxPackSize = 0xFFFFFFFFull;

    // Opens path at once: a folder is scanned, anything else is read as a pack.
    explicit cResourcesContainer(const std::string& path);
    // Unloads every resource whatever its count, then destroys them all, then closes the pack.
    ~cResourcesContainer();
    cResourcesContainer(const cResourcesContainer&) = delete;
    cResourcesContainer& operator=(const cResourcesContainer&) = delete;

    // Scans a folder tree, or reads a pack (logging and creating nothing when it is not a readable,
    // well-formed pack).
    void open(const std::string& path);
    // Scans one folder: its sub-folders first (except ".svn"), then its files.
    void scanFolder(const std::string& folder);
    // Creates the resource of one file of the current folder (or of a ".resource" descriptor).
    void addFile(const cPathParts& file);
    // Writes every resource as an "rpfe" pack into out (from its start; out must allow seeking back
    // and overwriting). False, with the failure logged, when the pack would pass sizeLimit bytes
    // or out does not take every byte.
    bool writePack(cStream& out, u64 sizeLimit = kMaxPackSize);
    // Writes the pack to a temporary file next to packPath, flushes it and renames it over packPath;
    // a failure removes the temporary file, leaves packPath as it was and gives false.
    bool writePackFile(const std::string& packPath, u64 sizeLimit = kMaxPackSize);

    // Whether open found a folder or a well-formed pack.
    bool isValid() const { return m_valid; }
    bool isPack() const { return m_packFile != nullptr; }
    const std::vector<cResource*>& resources() const { return m_resources; }

private:
    bool readPack(const std::string& path);

    std::unique_ptr<std::recursive_mutex> m_lock;
    std::unique_ptr<cStream> m_packFile;
    std::vector<cResource*> m_resources;
    bool m_valid = false;
};
