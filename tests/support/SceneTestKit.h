// Shared by the scene tests: descriptions from XML text, binary forms, a memory data accessor and a
// log capture.
#pragma once

#include <string>
#include <vector>

#include "app/cResource.h"
#include "core/cSharedPtr.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"
#include "scene/SceneDescriptionCodec.h"
#include "support/LogCapture.h"

namespace scenetest {

inline cMemoryStream streamOf(const std::string& text) {
    cMemoryStream s;
    if (!text.empty()) s.write(text.data(), static_cast<u32>(text.size()));
    s.seek(0, cStream::kBegin);
    return s;
}

// The description of an XML container element given as text.
inline SceneNodeDesc fromXml(const std::string& xml) {
    cMemoryStream source = streamOf(xml);
    cXmlDocument document;
    document.load(source);
    SceneNodeDesc root;
    scenecodec::readXml(document.root, root);
    return root;
}

inline std::vector<u8> toBinary(const SceneNodeDesc& root) {
    cMemoryStream out;
    scenecodec::writeBinary(root, out);
    return std::vector<u8>(out.data(), out.data() + out.size());
}

// The bytes of a resource, held in memory; optionally unreadable.
class cMemoryAccessor : public cDataAccessor {
public:
    explicit cMemoryAccessor(std::vector<u8> bytes, bool readable = true)
        : m_bytes(std::move(bytes)), m_readable(readable) {}
    cStream* getStream() override {
        if (!m_readable) return nullptr;
        m_stream.setSize(0);
        if (!m_bytes.empty()) m_stream.write(m_bytes.data(), static_cast<u32>(m_bytes.size()));
        m_stream.seek(0, cStream::kBegin);
        return &m_stream;
    }
    bool readAll(cMemoryStream& out) override {
        out.setSize(0);
        if (!m_readable || m_bytes.empty()) return false;
        out.write(m_bytes.data(), static_cast<u32>(m_bytes.size()));
        return true;
    }
    int reads = 0;

private:
    std::vector<u8> m_bytes;
    bool m_readable;
    cMemoryStream m_stream;
};

using ::LogCapture;

}  // namespace scenetest
