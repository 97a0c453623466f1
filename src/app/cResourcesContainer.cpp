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

void putU32(u8* at, u32 value) {
    at[0] = static_cast<u8>(value);
    at[1] = static_cast<u8>(value >> 8);
    at[2] = static_cast<u8>(value >> 16);
    at[3] = static_cast<u8>(value >> 24);
}

u32 getU32(const u8* at) {
    return static_cast<u32>(at[0]) | static_cast<u32>(at[1]) << 8 | static_cast<u32>(at[2]) << 16 |
           static_cast<u32>(at[3]) << 24;
}

// Sequential reads of a pack's header and tables through a buffer, never past the file's size.
class cTableReader {
public:
    cTableReader(cStream& file, u64 fileSize) : m_file(file), m_fileSize(fileSize) {}

    u64 position() const { return m_position; }
    u64 left() const { return m_fileSize - m_position; }

    bool read(void* target, u64 count) {
        if (count > left()) return false;
        u8* out = static_cast<u8*>(target);
        while (count > 0) {
            if (m_at == m_end && !fill()) return false;
            const u64 take = std::min<u64>(count, m_end - m_at);
            std::memcpy(out, m_buffer.data() + m_at, take);
            m_at += take;
            out += take;
            count -= take;
            m_position += take;
        }
        return true;
    }
    bool readU32(u32& value) {
        u8 bytes[4];
        if (!read(bytes, 4)) return false;
        value = getU32(bytes);
        return true;
    }

private:
    bool fill() {
        const u32 want = static_cast<u32>(std::min<u64>(m_buffer.size(), left()));
        if (m_file.seek(static_cast<i64>(m_position), cStream::kBegin) != m_position) return false;
        const u32 got = m_file.read(m_buffer.data(), want);
        m_at = 0;
        m_end = got;
        return got > 0;
    }

    cStream& m_file;
    u64 m_fileSize;
    u64 m_position = 0;
    std::vector<u8> m_buffer = std::vector<u8>(64 * 1024);
    size_t m_at = 0;
    size_t m_end = 0;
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
    out.assign(file);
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
            VLOG(2, "File %s have unrecognized resource type. Remove it from resources.\n", lastPart(file.fullPath).c_str());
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
    if (!node) return;
    const NameId name(getXmlAttribute(node, NameId("name"), ""));
    const NameId type(getXmlAttribute(node, NameId("type"), "default"));
    cResourceCreator creator = manager->findCreator(type);
    cResource* resource = creator ? creator(name, nullptr) : nullptr;
    if (!resource) {
        VLOG(2, "Resource : %s ['%s'] unable create\n", name.toString().c_str(), type.toString().c_str());
        return;
    }
    resource->configure(node);
    m_resources.push_back(resource);
}

bool cResourcesContainer::readPack(const std::string& path) {
    m_lock = std::make_unique<std::recursive_mutex>();
    auto file = std::make_unique<cFileStream>(path, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    if (!file->isOpen()) {
        VLOG(2, "Pack %s cannot be opened\n", path.c_str());
        return false;
    }
    const u64 fileSize = file->size();
    cTableReader reader(*file, fileSize);
    char magic[4];
    if (!reader.read(magic, 4) || std::memcmp(magic, kPackMagic, 4) != 0) {
        VLOG(2, "Pack %s is not an rpfe pack\n", path.c_str());
        return false;
    }

    // Every count, index and range is checked against the file before anything is created.
    const char* fault = nullptr;
    std::vector<NameId> names;
    std::vector<u8> records;
    u32 count = 0;
    if (!reader.readU32(count) || count > reader.left() / 4) {
        fault = "name table";
    } else {
        names.reserve(count);
        std::string text;
        for (u32 i = 0; i < count && !fault; ++i) {
            u32 length = 0;
            if (!reader.readU32(length) || length > reader.left()) {
                fault = "name table";
                break;
            }
            text.resize(length);
            if (!reader.read(text.data(), length)) fault = "name table";
            else names.emplace_back(text);
        }
    }
    u32 entries = 0;
    if (!fault && (!reader.readU32(entries) || entries > reader.left() / kEntryRecordSize)) fault = "entry table";
    if (!fault) {
        records.resize(static_cast<size_t>(entries) * kEntryRecordSize);
        if (!reader.read(records.data(), records.size())) fault = "entry table";
    }
    const u64 dataStart = reader.position();
    for (u32 i = 0; i < entries && !fault; ++i) {
        const u8* record = records.data() + static_cast<size_t>(i) * kEntryRecordSize;
        const u64 offset = getU32(record), size = getU32(record + 4);
        if (getU32(record + 8) >= names.size() || getU32(record + 12) >= names.size()) fault = "entry index";
        else if (offset < dataStart || offset + size > fileSize) fault = "entry range";
    }
    if (fault) {
        VLOG(2, "Pack %s is damaged (%s)\n", path.c_str(), fault);
        return false;
    }

    m_packFile = std::move(file);
    cResourceManager* manager = cResourceManager::instance();
    for (u32 i = 0; i < entries; ++i) {
        const u8* record = records.data() + static_cast<size_t>(i) * kEntryRecordSize;
        cResourceCreator creator = manager->findCreator(names[getU32(record + 8)]);
        if (!creator) continue;  // a type no class claims yet
        auto* accessor = new cPackDataAccessor(m_packFile.get(), m_lock.get(), getU32(record), getU32(record + 4));
        cResource* resource = creator(names[getU32(record + 12)], accessor);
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
            VLOG(2, "Pack %s cannot be created\n", packPath.c_str());
            return false;
        }
        written = writePack(out, sizeLimit) && out.sync();
    }
    if (written && std::rename(temporary.c_str(), target.c_str()) == 0) return true;
    VLOG(2, "Pack %s is not written\n", packPath.c_str());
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
    bool ok = put(kPackMagic, 4);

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
    u8 word[4];
    putU32(word, static_cast<u32>(table.size()));
    ok = ok && put(word, 4);
    for (const NameId& id : table) {
        const std::string& text = id.toString();
        putU32(word, static_cast<u32>(text.size()));
        ok = ok && put(word, 4) && put(text.data(), static_cast<u32>(text.size()));
    }

    // The entry table is reserved now and filled once the data blocks have been written.
    const u64 tableAt = expected;
    std::vector<u8> records(m_resources.size() * kEntryRecordSize, 0);
    putU32(word, static_cast<u32>(m_resources.size()));
    ok = ok && put(word, 4) && put(records.data(), static_cast<u32>(records.size()));

    cMemoryStream bytes;
    for (size_t i = 0; i < m_resources.size() && ok; ++i) {
        bytes.setSize(0);
        bytes.seek(0, cStream::kBegin);
        m_resources[i]->readInto(bytes);
        const u64 size = bytes.size();
        if (expected + size > std::min(sizeLimit, kMaxPackSize)) {
            VLOG(2, "Pack would pass its size limit at resource %s\n", m_resources[i]->name().toString().c_str());
            return false;
        }
        u8* record = records.data() + i * kEntryRecordSize;
        putU32(record, static_cast<u32>(expected));
        putU32(record + 4, static_cast<u32>(size));
        putU32(record + 8, indices[i].first);
        putU32(record + 12, indices[i].second);
        ok = put(bytes.data(), static_cast<u32>(size));
    }
    if (ok) {
        ok = out.seek(static_cast<i64>(tableAt), cStream::kBegin) == tableAt && put(word, 4) &&
             put(records.data(), static_cast<u32>(records.size()));
        expected -= 4 + records.size();  // the table was rewritten in place
        ok = ok && out.seek(0, cStream::kEnd) == expected;
    }
    if (!ok) VLOG(2, "Pack cannot be written\n");
    return ok;
}
