// XML documents: cXmlDocument (a root element read from and written to streams) and cXmlLoader,
// the reader of the small XML subset that the game's data files and config.xml use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Types.h"
#include "core/cNameRegistry.h"
#include "core/cStream.h"
#include "core/cXmlNode.h"

// One XML tree with its top-level element held by value in root.
class cXmlDocument {
public:
    cXmlNode root;

    // Root "default", empty tree.
    cXmlDocument();
    // Root "default", then load(source); a parse error is only logged and leaves the root empty.
    // sourceName (a file or resource name) is named in every message about the text.
    explicit cXmlDocument(cStream& source, std::string_view sourceName = {});
    // An empty tree whose root is named rootName, to be filled and saved.
    explicit cXmlDocument(const std::string& rootName);
    virtual ~cXmlDocument() = default;

    cXmlDocument(const cXmlDocument&) = delete;
    cXmlDocument& operator=(const cXmlDocument&) = delete;

    // Copies the whole source into memory and parses it.
    bool load(cStream& source, std::string_view sourceName = {});
    // Reads a file whole and parses it; false when the file cannot be read or does not parse.
    // Messages name the path.
    bool loadFromFile(const std::string& path);
    // Parses source from its position to its end. On success the root takes the parsed top-level
    // element's tag, value, attributes and children; on failure the root keeps its tag and value
    // and its lists are empty. Errors and warnings name sourceName when it is given.
    bool parse(cStream& source, std::string_view sourceName = {});
    void reset(const std::string& rootName);

    // Replaces out's contents with the declaration line and the tree. False when a write fell
    // short.
    bool save(cStream& out) const;
    // Writes the document to path through a temporary file renamed over the old one; false (and
    // the old file kept) when the write fails.
    bool saveToFile(const std::string& path) const;
    // Writes one element with its attributes and children, each level indented by one more tab.
    static bool writeNode(cStream& out, const cXmlNode& node, const std::string& indent);

    // The texts as the writer puts them between quotes, and as element text; the reader takes
    // both back unchanged, whatever bytes they hold.
    static std::string escapeAttributeValue(std::string_view value);
    static std::string escapeText(std::string_view value);
};

// The reader: a tokenizer and a state machine over the bytes of one document. One per parse.
class cXmlLoader {
public:
    explicit cXmlLoader(cStream& source, std::string_view sourceName = {});
    ~cXmlLoader();
    cXmlLoader(const cXmlLoader&) = delete;
    cXmlLoader& operator=(const cXmlLoader&) = delete;

    // The top-level element of a new tree (owned by the caller), or null after a logged error.
    // The end of the input is never an error: the tree read so far is returned.
    cXmlNode* parse();
    // The same, built straight into root, which takes the top-level element's tag, value,
    // attributes and children. After an error root keeps its tag and value and has empty lists.
    bool parseInto(cXmlNode& root);

    // The markup keywords, interned at static initialisation in this order.
    static const NameId kCDataName;        // "![CDATA["
    static const NameId kCommentName;      // "!--"
    static const NameId kDeclarationName;  // "?xml"
    static const NameId kDocTypeName;      // "!DOCTYPE"

private:
    bool read();
    // Reads the whole input into top (made empty, with no tag, by the caller).
    bool readAll(cXmlNode* top);
    bool skipWhitespace();
    bool nextToken();
    bool skipTokensUntil(char c);
    // Skips a comment's tokens up to its "--" token (true), or to the end of the input (false).
    // opened is the comment's '<'.
    bool skipComment(const u8* opened);
    // Warns, and is true, when the token runs into a "-->" that therefore does not end the comment.
    bool warnIfCommentEndPassed(const u8* opened);
    // The 1-based line of the input byte at p.
    u32 lineAt(const u8* p) const;
    // Logs a mistake in the text that the reader reads past, naming the source and the line of at;
    // at most kMaxWarnings of them for one document.
    void warn(const u8* at, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Both false when the input ran out before the text's '<' or the value's closing quote.
    bool readText(std::string& out);
    bool readQuotedValue(std::string& out, const NameId& name);
    void readCData(std::string& out, bool& closed);
    void readPlainAttributes(cXmlNode* element, cXmlNode*& lastAttribute);
    bool run(cXmlNode* top);
    NameId tokenName();
    bool tokenMatches(const NameId& name) const;
    // A new node from the reader's row of pool blocks.
    template <class... Args>
    cXmlNode* makeNode(const Args&... args);
    // Appends a new attribute after last, the element's last attribute so far, and makes it the
    // last; value is what the node's constructor takes after the name.
    template <class... Value>
    cXmlNode* appendAttribute(cXmlNode* element, cXmlNode*& last, const NameId& name, const Value&... value);
    bool tokenIs(char c) const { return m_token.size() == 1 && m_token[0] == c; }
    void logError(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The parse's state between tokens.
    enum class State { kBetween, kTagOpened, kInTag, kEndTag };
    // What the parse was doing when the input ran out.
    enum class Cut {
        kToken,      // reading the next token in a state
        kSkipToGt,   // skipping a declaration, document type, end tag or CDATA end up to '>'
        kComment,    // skipping a comment up to its "--" token
        kCommentGt,  // after that "--", up to '>'
        kSlashGt,    // after '/' in a tag, before its '>'
        kContent,    // inside a text, value or CDATA section: what follows cannot close anything
    };
    // Warns (naming the source) when the input, read to its very last byte, ends inside a comment
    // or with elements still open. The parse itself never reads the input's last byte, so what it
    // left unread is run through the same rules, without changing the tree.
    // commentOpened is the '<' of the comment the input ended in, if it did.
    void warnAboutEnd(Cut cut, State state, const cXmlNode* element, const u8* unread, const u8* commentOpened);

public:
    // A name's length and two words that, up to 16 bytes, hold every byte of the name, so that
    // equal keys of short names mean equal names (made by the source's own helpers).
    struct NameKey {
        u64 first;
        u64 last;
        u64 length;
    };

private:
    // The key of the current token, and the id of the name with that key (interned on a miss).
    NameKey tokenKey() const;
    NameId cachedName(const NameKey& key);
    // The id of a cached name of up to 16 bytes with that key, or an invalid id.
    NameId findCachedName(const NameKey& key) const;
    // Interns the token through the registry and keeps it in the cache at slot when there is room.
    NameId internToken(u32 slot, const NameKey& key);

    // Names seen in this parse, so that a repeated tag is interned without the registry's lock.
    struct CachedName {
        u64 first, last, length;  // the name's key (see nameKey in the source)
        const std::string* text;  // the registry's own copy, which lives as long as the process
        u32 id;
    };
    static constexpr u32 kCacheSize = 256;

    cStream* m_stream;
    std::string m_sourceName;       // named in messages; empty when the caller gave none
    std::vector<u8> m_copy;         // the bytes, when the source is not a memory stream
    const u8* m_begin = nullptr;    // the input's first byte
    const u8* m_end = nullptr;      // one past the input's last byte
    const u8* m_tokenFrom = nullptr;  // where the token being read (or about to be) begins
    const u8* m_pos = nullptr;      // next byte to read
    const u8* m_stop = nullptr;     // reading the byte here (the input's last) ends the input
    u8 m_current = 0;               // the last byte read
    std::string_view m_token;       // the current token, a range of the input
    // While the end of the input is read again from a copy: the copy and where it came from.
    const u8* m_rescanFrom = nullptr;
    size_t m_rescanSize = 0;
    const u8* m_rescanOrigin = nullptr;
    bool m_commentWarned = false;   // the comment being skipped has had its warning
    static constexpr u32 kMaxWarnings = 10;
    u32 m_warnings = 0;
    CachedName m_names[kCacheSize] = {};
    u32 m_namesUsed = 0;
    cXmlNode::BlockRow m_row;  // blocks for the next nodes
};
