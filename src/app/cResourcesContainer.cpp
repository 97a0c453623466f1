// cResourcesContainer: folder scanning, ".resource" descriptors, reading and writing "rpfe" packs,
// and the data accessors of loose files and pack entries.
#include "app/cResourcesContainer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "app/cResourceManager.h"
#include "core/FileSystem.h"
#include "core/StringUtils.h"
#include "core/cByteReader.h"
#include "core/cByteWriter.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"
#include "core/cXmlNode.h"
#include "platform/PlatformFiles.h"

namespace {

bool isFolderPath(const std::string& path) {
    std::vector<std::string> folders;
    findFiles(&folders, nullptr, path, false);
    return !folders.empty();
}

// The text after a path's last separator (case kept).
std::string lastPart(const std::string& path) {
    const size_t at = path.find_last_of("\\/");
    return at == std::string::npos ? path : path.substr(at + 1);
}

// The pack's index (magic, name table, entry table) in memory, read through a byte reader. Only a
// prefix of the file is read at first and it grows as the tables need, so a small pack costs one read
// and a count that the file could not hold is refused before anything is read for it.
class cPackIndexReader {
public:
    cPackIndexReader(cStream& file, u64 fileSize) : m_file(file), m_fileSize(fileSize) {}

    cByteReader& in() { return m_in; }
    u64 fileLeft() const { return m_fileSize - m_in.position(); }

    // Makes sure the next n bytes are in memory; false, with what recorded, when the file does not
    // hold them.
    bool need(u64 n, const char* what) {
        if (!m_in.ok()) return false;
        if (n > fileLeft()) return m_in.fail(what);
        const u64 end = m_in.position() + n;
        if (end <= m_bytes.size()) return true;
        const size_t at = m_in.position();
        const u64 target = std::min<u64>(m_fileSize, std::max<u64>({end, u64(m_bytes.size()) * 2, kFirstRead}));
        const size_t had = m_bytes.size();
        m_bytes.resize(size_t(target));
        const u32 want = static_cast<u32>(target - had);
        if (m_file.seek(static_cast<i64>(had), cStream::kBegin) != had ||
            m_file.read(m_bytes.data() + had, want) != want)
            m_bytes.resize(had);
        m_in = cByteReader(m_bytes.data(), m_bytes.size());
        m_in.seek(at, what);
        if (end > m_bytes.size()) return m_in.fail(what);
        return true;
    }
    bool readU32(u32& value, const char* what) { return need(4, what) && m_in.readU32(value, what); }

private:
    static constexpr u64 kFirstRead = 64 * 1024;

    cStream& m_file;
    u64 m_fileSize;
    std::vector<u8> m_bytes;
    cByteReader m_in;
};

}  // namespace

// ---- Data accessors ----

cStream* cFileDataAccessor::getStream() {
    if (!m_openStream) m_openStream = new cFileStream(m_path, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    return m_openStream;
}

cFileDataAccessor::~cFileDataAccessor() { delete m_openStream; }

bool cFileDataAccessor::readAll(cMemoryStream& out) {
    out.setSize(0);
    cFileStream file(m_path, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    if (!file.isOpen()) return false;
    // What assign does, without its seek (a file just opened is at its start) and without asking
    // the size again (the open did).
    out.setSize(file.sizeAtOpen());
    const u32 got = out.size() ? file.read(out.data(), static_cast<u32>(out.size())) : 0;
    if (got < out.size()) out.setSize(got);
    out.seek(0, cStream::kBegin);
    return out.size() > 0;
}

void cFileDataAccessor::releaseStream() {
    delete m_openStream;
    m_openStream = nullptr;
}

bool cPackDataAccessor::readAll(cMemoryStream& out) {
    m_entry.seek(0, cStream::kBegin);
    out.assign(m_entry);
    return out.size() > 0;
}

// ---- Container ----

cResourcesContainer::cResourcesContainer(const std::string& path) { open(path); }

cResourcesContainer::~cResourcesContainer() {
    for (cResource* resource : m_resources) resource->unload();
    for (cResource* resource : m_resources) delete resource;
    m_resources.clear();
    m_packFile.reset();
    m_lock.reset();
}

void cResourcesContainer::open(const std::string& path) {
    if (isFolderPath(path)) {
        m_valid = true;
        scanFolder(path);
        return;
    }
    m_valid = readPack(path);
}

void cResourcesContainer::scanFolder(const std::string& folder) {
    // Version-control folders are never scanned.
    if (lastPart(folder) == ".svn") return;
    std::vector<std::string> folders;
    std::vector<cPathParts> files;
    // Full paths stand in for the current folder: the scan never changes the process's folder.
    findFiles(&folders, &files, folder + "\\*.*", true);
    for (const std::string& sub : folders) scanFolder(sub);
    for (const cPathParts& file : files) addFile(file);
}

void cResourcesContainer::addFile(const cPathParts& file) {
    cResourceManager* manager = cResourceManager::instance();
    if (file.extension != "resource") {
        const NameId name(toLower(file.baseName));
        auto* accessor = new cFileDataAccessor(file.fullPath);
        cResource* resource = manager->createByExtension(file.extension, name, accessor);
        if (resource) {
            m_resources.push_back(resource);
        } else {
            delete accessor;
            VLOG(kLogError, "File %s have unrecognized resource type. Remove it from resources.\n",
                 lastPart(file.fullPath).c_str());
        }
        return;
    }

    // A ".resource" descriptor names and types its resource explicitly.
    cXmlDocument document;
    {
        cFileStream source(file.fullPath, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
        if (source.isOpen()) document.load(source, file.fullPath);
    }
    const cXmlNode* node = document.root.findChild(NameId("resource"));
    if (!node) {
        VLOG(kLogError, "Descriptor %s has no \"resource\" element: nothing is made of it\n", file.fullPath.c_str());
        return;
    }
    const NameId name(getXmlAttribute(node, NameId("name"), ""));
    const NameId type(getXmlAttribute(node, NameId("type"), "default"));
    cResourceCreator creator = manager->findCreator(type);
    cResource* resource = creator ? creator(name, nullptr) : nullptr;
    if (!resource) {
        VLOG(kLogError, "Resource : %s ['%s'] unable create\n", name.toString().c_str(), type.toString().c_str());
        return;
    }
    resource->configure(node);
    if (resource->configuredEmpty())
        VLOG(kLogError, "Descriptor %s: resource '%s' ['%s'] has nothing in it\n", file.fullPath.c_str(),
             name.toString().c_str(), type.toString().c_str());
    m_resources.push_back(resource);
}

bool cResourcesContainer::readPack(const std::string& path) {
    m_lock = std::make_unique<std::recursive_mutex>();
    auto file = std::make_unique<cFileStream>(path, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    if (!file->isOpen()) {
        VLOG(kLogError, "Pack %s cannot be opened\n", path.c_str());
        return false;
    }
    const u64 fileSize = file->size();
    cPackIndexReader index(*file, fileSize);
    cByteReader& in = index.in();
    char magic[4];
    if (!index.need(4, "magic") || !in.readBytes(magic, 4, "magic") || std::memcmp(magic, kPackMagic, 4) != 0) {
        VLOG(kLogError, "Pack %s is not an rpfe pack\n", path.c_str());
        return false;
    }

    // Every count, index and range is checked against the file before anything is created.
    std::vector<NameId> names;
    std::span<const u8> records;
    u32 count = 0;
    if (index.readU32(count, "name table") && count > index.fileLeft() / 4) in.fail("name table");
    names.reserve(in.ok() ? count : 0);
    for (u32 i = 0; i < count && in.ok(); ++i) {
        u32 length = 0;
        std::span<const u8> text;
        if (index.readU32(length, "name table") && index.need(length, "name table") &&
            in.readSpan(text, length, "name table"))
            names.emplace_back(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    }
    u32 entries = 0;
    if (index.readU32(entries, "entry table") && entries > index.fileLeft() / kEntryRecordSize) in.fail("entry table");
    if (index.need(u64(entries) * kEntryRecordSize, "entry table"))
        in.readSpan(records, size_t(entries) * kEntryRecordSize, "entry table");
    const u64 dataStart = in.position();
    for (u32 i = 0; i < entries && in.ok(); ++i) {
        const u8* record = records.data() + static_cast<size_t>(i) * kEntryRecordSize;
        const u64 offset = loadU32LE(record), size = loadU32LE(record + 4);
        if (loadU32LE(record + 8) >= names.size() || loadU32LE(record + 12) >= names.size()) in.fail("entry index");
        else if (offset < dataStart || offset + size > fileSize) in.fail("entry range");
    }
    if (!in.ok()) {
        VLOG(kLogError, "Pack %s is damaged (%s)\n", path.c_str(), in.failure());
        return false;
    }

    m_packFile = std::move(file);
    cResourceManager* manager = cResourceManager::instance();
    for (u32 i = 0; i < entries; ++i) {
        const u8* record = records.data() + static_cast<size_t>(i) * kEntryRecordSize;
        cResourceCreator creator = manager->findCreator(names[loadU32LE(record + 8)]);
        if (!creator) continue;  // a type no class claims yet
        auto* accessor =
            new cPackDataAccessor(m_packFile.get(), m_lock.get(), loadU32LE(record), loadU32LE(record + 4));
        cResource* resource = creator(names[loadU32LE(record + 12)], accessor);
        if (resource) m_resources.push_back(resource);
        else delete accessor;
    }
    return true;
}

bool cResourcesContainer::writePackFile(const std::string& packPath, u64 sizeLimit) {
    const std::string target = platform::toNativePath(platform::resolvePathForCreate(packPath));
    const std::string temporary = target + ".partial";
    bool written = false;
    {
        cFileStream out(temporary, cFile::kCreateAlways, cFile::kRead | cFile::kWrite, 0);
        if (!out.isOpen()) {
            VLOG(kLogError, "Pack %s cannot be created\n", packPath.c_str());
            return false;
        }
        written = writePack(out, sizeLimit) && out.sync();
    }
    if (written && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    VLOG(kLogError, "Pack %s is not written\n", packPath.c_str());
    std::remove(temporary.c_str());
    return false;
}

bool cResourcesContainer::writePack(cStream& out, u64 sizeLimit) {
    out.setSize(0);
    out.seek(0, cStream::kBegin);
    u64 expected = 0;
    auto put = [&](const void* bytes, u32 count) {
        expected += count;
        return out.write(bytes, count) == count;
    };

    // The name table: each resource's name, then its type, in order of first appearance.
    std::vector<NameId> table;
    std::map<NameId, u32> indexOf;
    auto indexFor = [&](const NameId& id) {
        auto [it, added] = indexOf.emplace(id, static_cast<u32>(table.size()));
        if (added) table.push_back(id);
        return it->second;
    };
    std::vector<std::pair<u32, u32>> indices;  // (type, name) of each resource
    indices.reserve(m_resources.size());
    for (cResource* resource : m_resources) {
        const u32 name = indexFor(resource->name());
        const u32 type = indexFor(resource->typeId());
        indices.emplace_back(type, name);
    }
    cByteWriter head;
    head.bytes(kPackMagic, 4).u32le(static_cast<u32>(table.size()));
    for (const NameId& id : table) head.string(id.toString());
    bool ok = put(head.data().data(), static_cast<u32>(head.size()));

    // The entry table is reserved now and filled once the data blocks have been written.
    const u64 tableAt = expected;
    cByteWriter entries;
    entries.u32le(static_cast<u32>(m_resources.size()));
    entries.data().resize(4 + m_resources.size() * kEntryRecordSize, 0);
    ok = ok && put(entries.data().data(), static_cast<u32>(entries.size()));

    // Small resources are gathered and written a megabyte at a time: one write per resource
    // would cost a system call each and, as the blocks start anywhere in a page, a partly
    // written new page each.
    constexpr size_t kWriteBatch = 1 << 20;
    std::vector<u8> pending;
    const auto flush = [&] {
        const bool written = pending.empty() || put(pending.data(), static_cast<u32>(pending.size()));
        pending.clear();
        return written;
    };
    cMemoryStream bytes;
    for (size_t i = 0; i < m_resources.size() && ok; ++i) {
        bytes.setSize(0);
        bytes.seek(0, cStream::kBegin);
        m_resources[i]->readInto(bytes);
        const u64 size = bytes.size();
        const u64 at = expected + pending.size();
        if (at + size > std::min(sizeLimit, kMaxPackSize)) {
            VLOG(kLogError, "Pack would pass its size limit at resource %s\n",
                 m_resources[i]->name().toString().c_str());
            return false;
        }
        const size_t record = 4 + i * kEntryRecordSize;
        entries.patchU32(record, static_cast<u32>(at));
        entries.patchU32(record + 4, static_cast<u32>(size));
        entries.patchU32(record + 8, indices[i].first);
        entries.patchU32(record + 12, indices[i].second);
        if (pending.size() + size > kWriteBatch) ok = flush();
        if (!ok) break;
        if (size >= kWriteBatch) {
            ok = put(bytes.data(), static_cast<u32>(size));
        } else {
            if (pending.capacity() < kWriteBatch) pending.reserve(kWriteBatch);
            pending.insert(pending.end(), bytes.data(), bytes.data() + size);
        }
    }
    ok = ok && flush();
    if (ok) {
        ok = out.seek(static_cast<i64>(tableAt), cStream::kBegin) == tableAt &&
             put(entries.data().data(), static_cast<u32>(entries.size()));
        expected -= entries.size();  // the table was rewritten in place
        ok = ok && out.seek(0, cStream::kEnd) == expected;
    }
    if (!ok) VLOG(kLogError, "Pack cannot be written\n");
    return ok;
}
