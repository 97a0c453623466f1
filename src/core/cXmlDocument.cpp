// XML documents: loading through the reader, and the writer's fixed layout (a declaration line,
// one element per line, tab indents) in a form that the reader takes back unchanged.
#include "core/cXmlDocument.h"

#include <memory>

#include "core/NameConstants.h"

namespace {

bool writePiece(cStream& out, const std::string& piece) {
    if (piece.empty()) return true;
    return out.write(piece.data(), static_cast<u32>(piece.size())) == piece.size();
}

}  // namespace

cXmlDocument::cXmlDocument() : root(names::engine::kDefault) {}

cXmlDocument::cXmlDocument(cStream& source, std::string_view sourceName) : root(names::engine::kDefault) {
    load(source, sourceName);
}

cXmlDocument::cXmlDocument(const std::string& rootName) : root(NameId(rootName)) {}

bool cXmlDocument::load(cStream& source, std::string_view sourceName) {
    cMemoryStream bytes(source);
    return parse(bytes, sourceName);
}

bool cXmlDocument::loadFromFile(const std::string& path) {
    cMemoryStream bytes;
    if (!loadFile(path, nullptr, bytes)) {
        root.clear();
        return false;
    }
    return parse(bytes, path);
}

bool cXmlDocument::parse(cStream& source, std::string_view sourceName) {
    // The same as parsing into a new node and swapping it with the root, without walking the
    // top-level lists a second time.
    cXmlLoader loader(source, sourceName);
    return loader.parseInto(root);
}

void cXmlDocument::reset(const std::string& rootName) {
    root.clear();
    root.tag = NameId(rootName);
}

bool cXmlDocument::save(cStream& out) const {
    out.setSize(0);
    out.seek(0, cStream::kBegin);
    static const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const bool declared = writePiece(out, declaration);
    return writeNode(out, root, std::string()) && declared;
}

bool cXmlDocument::saveToFile(const std::string& path) const {
    cMemoryStream bytes;
    if (!save(bytes)) return false;
    return saveFile(path, nullptr, bytes);
}

namespace {

// Collects the text and writes it in pieces of about 64 KB, so that a document of many small
// pieces costs few stream writes.
class BufferedWriter {
public:
    explicit BufferedWriter(cStream& out) : m_out(out) { m_buffer.reserve(kChunk + 4096); }
    std::string& buffer() { return m_buffer; }
    void maybeFlush() {
        if (m_buffer.size() >= kChunk) flush();
    }
    bool finish() {
        flush();
        return m_ok;
    }

private:
    static constexpr size_t kChunk = 64 << 10;
    void flush() {
        if (m_buffer.empty()) return;
        m_ok = m_out.write(m_buffer.data(), static_cast<u32>(m_buffer.size())) == m_buffer.size() && m_ok;
        m_buffer.clear();
    }
    cStream& m_out;
    std::string m_buffer;
    bool m_ok = true;
};

void appendAttributeValue(std::string& out, std::string_view value) {
    for (size_t i = 0; i < value.size();) {
        // Plain bytes in one step.
        size_t plain = i;
        while (plain < value.size() && value[plain] != '[' && value[plain] != '&' && value[plain] != '"' &&
               value[plain] != '<')
            ++plain;
        out.append(value.data() + i, plain - i);
        i = plain;
        if (i == value.size()) break;
        const char c = value[i];
        if (c == '[') {
            // The reader takes two opening brackets as the start of a quoted run and drops them, so
            // a run of two or more is written inside such a run: "[[" + run + "]]".
            size_t end = i;
            while (end < value.size() && value[end] == '[') ++end;
            if (end - i >= 2) out += "[[";
            out.append(value.substr(i, end - i));
            if (end - i >= 2) out += "]]";
            i = end;
            continue;
        }
        switch (c) {
            case '&': out += "&amp;"; break;
            case '"': out += "&quot;"; break;
            default: out += "&lt;"; break;
        }
        ++i;
    }
}

void appendText(std::string& out, std::string_view value) {
    // The reader takes element text literally up to the next '<' and trims blank and control bytes
    // from both ends, so such a text is written as it is. Any other goes into CDATA sections, whose
    // bytes the reader keeps as they are: a section ends at a run of two or more ']' (all but the
    // last two of the run are text), so the value is cut after each such run inside it, and the
    // reader joins sections written back to back.
    const auto trimmed = [](char c) { return static_cast<u8>(c) <= 0x20; };
    if (value.empty() || (value.find('<') == std::string_view::npos && !trimmed(value.front()) &&
                          !trimmed(value.back()))) {
        out.append(value);
        return;
    }
    size_t start = 0;
    for (size_t i = 0; i < value.size();) {
        if (value[i] != ']') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < value.size() && value[end] == ']') ++end;
        if (end - i >= 2 && end < value.size()) {
            out += "<![CDATA[";
            out.append(value.substr(start, end - start));
            out += "]]>";
            start = end;
        }
        i = end;
    }
    out += "<![CDATA[";
    out.append(value.substr(start));
    out += "]]>";
}

void writeElement(BufferedWriter& writer, const cXmlNode& node, const std::string& indent) {
    std::string& out = writer.buffer();
    const std::string& name = node.tag.toString();
    out += indent;
    out += '<';
    out += name;
    for (const cXmlNode* a = node.firstAttribute; a; a = a->next) {
        out += ' ';
        out += a->tag.toString();
        out += "=\"";
        appendAttributeValue(out, a->value);
        out += '"';
    }
    if (!node.firstChild && node.value.empty()) {
        out += "/>";
        writer.maybeFlush();
        return;
    }
    out += '>';
    appendText(out, node.value);
    if (!node.firstChild) {
        out += "</";
        out += name;
        out += '>';
        writer.maybeFlush();
        return;
    }
    writer.maybeFlush();
    const std::string inner = indent + "\t";
    for (const cXmlNode* c = node.firstChild; c; c = c->next) {
        writer.buffer() += '\n';
        writeElement(writer, *c, inner);
    }
    std::string& tail = writer.buffer();
    tail += '\n';
    tail += indent;
    tail += "</";
    tail += name;
    tail += '>';
    writer.maybeFlush();
}

}  // namespace

bool cXmlDocument::writeNode(cStream& out, const cXmlNode& node, const std::string& indent) {
    BufferedWriter writer(out);
    writeElement(writer, node, indent);
    return writer.finish();
}

std::string cXmlDocument::escapeAttributeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    appendAttributeValue(out, value);
    return out;
}

std::string cXmlDocument::escapeText(std::string_view value) {
    std::string out;
    appendText(out, value);
    return out;
}
