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

bool cXmlDocument::writeNode(cStream& out, const cXmlNode& node, const std::string& indent) {
    const std::string& name = node.tag.toString();
    bool ok = writePiece(out, indent + "<" + name);
    for (const cXmlNode* a = node.firstAttribute; a; a = a->next) {
        std::string piece = " ";
        piece += a->tag.toString();
        piece += "=\"";
        piece += escapeAttributeValue(a->value);
        piece += '"';
        ok = writePiece(out, piece) && ok;
    }
    if (!node.firstChild && node.value.empty()) return writePiece(out, "/>") && ok;
    ok = writePiece(out, ">" + escapeText(node.value)) && ok;
    if (!node.firstChild) return writePiece(out, "</" + name + ">") && ok;
    const std::string inner = indent + "\t";
    for (const cXmlNode* c = node.firstChild; c; c = c->next) {
        ok = writePiece(out, "\n") && ok;
        ok = writeNode(out, *c, inner) && ok;
    }
    return writePiece(out, "\n" + indent + "</" + name + ">") && ok;
}

std::string cXmlDocument::escapeAttributeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size();) {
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
            case '<': out += "&lt;"; break;
            default: out += c; break;
        }
        ++i;
    }
    return out;
}

std::string cXmlDocument::escapeText(std::string_view value) {
    // The reader takes element text literally up to the next '<' and trims blank and control bytes
    // from both ends, so such a text is written as it is. Any other goes into CDATA sections, whose
    // bytes the reader keeps as they are: a section ends at a run of two or more ']' (all but the
    // last two of the run are text), so the value is cut after each such run inside it, and the
    // reader joins sections written back to back.
    const auto trimmed = [](char c) { return static_cast<u8>(c) <= 0x20; };
    if (value.empty() || (value.find('<') == std::string_view::npos && !trimmed(value.front()) &&
                          !trimmed(value.back())))
        return std::string(value);
    std::string out;
    out.reserve(value.size() + 16);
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
    return out;
}
