// XML documents: loading through the reader, and the writer's fixed layout (a declaration line,
// one element per line, tab indents) with the escaping that the reader undoes.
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

cXmlDocument::cXmlDocument(cStream& source) : root(names::engine::kDefault) { load(source); }

cXmlDocument::cXmlDocument(const std::string& rootName) : root(NameId(rootName)) {}

bool cXmlDocument::load(cStream& source) {
    cMemoryStream bytes(source);
    return parse(bytes);
}

bool cXmlDocument::loadFromFile(const std::string& path) {
    cMemoryStream bytes;
    if (!loadFile(path, nullptr, bytes)) {
        root.clear();
        return false;
    }
    return parse(bytes);
}

bool cXmlDocument::parse(cStream& source) {
    root.clear();
    cXmlLoader loader(source);
    std::unique_ptr<cXmlNode> top(loader.parse());
    if (!top) return false;
    root.swap(*top);
    return true;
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
    // Element text is read back literally up to the next '<', so only that character needs a
    // stand-in for the file to stay readable.
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '<') out += "&lt;";
        else out += c;
    }
    return out;
}
