// The bytes of a resource held in memory, as the data accessor of resources built by tests and
// benchmarks: every stream starts again at the first byte.
#pragma once

#include <utility>
#include <vector>

#include "app/cResource.h"
#include "core/cStream.h"

class cBytesAccessor : public cDataAccessor {
public:
    explicit cBytesAccessor(std::vector<u8> bytes) : m_bytes(std::move(bytes)) {}
    cStream* getStream() override {
        m_stream.setSize(0);
        m_stream.write(m_bytes.data(), u32(m_bytes.size()));
        m_stream.seek(0, cStream::kBegin);
        return &m_stream;
    }
    bool readAll(cMemoryStream& out) override {
        out.setSize(0);
        if (m_bytes.empty()) return false;
        out.write(m_bytes.data(), u32(m_bytes.size()));
        out.seek(0, cStream::kBegin);
        return true;
    }

private:
    std::vector<u8> m_bytes;
    cMemoryStream m_stream;
};
