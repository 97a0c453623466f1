// The XML reader: the tokenizer and the state machine of the subset that the game's files use
// (names end at a space or markup character, element text is literal, few entities).
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "core/cLog.h"
#include "core/cXmlDocument.h"

const NameId cXmlLoader::kCDataName("![CDATA[");
const NameId cXmlLoader::kCommentName("!--");
const NameId cXmlLoader::kDeclarationName("?xml");
const NameId cXmlLoader::kDocTypeName("!DOCTYPE");

namespace {

enum : u8 { kWhitespace = 1, kDelimiter = 2, kValueSpecial = 4 };

constexpr struct CharClasses {
    u8 bits[256] = {};
    constexpr CharClasses() {
        for (const u8 c : {u8(0), u8(' '), u8('\n'), u8('\r'), u8('\t')}) bits[c] |= kWhitespace;
        for (const u8 c : {'<', '"', '>', ' ', '=', '/'}) bits[c] |= kDelimiter;
        for (const u8 c : {'"', '&', '[', ']'}) bits[c] |= kValueSpecial;
    }
} kClasses;

inline bool isWhitespace(u8 c) { return kClasses.bits[c] & kWhitespace; }
inline bool isDelimiter(u8 c) { return kClasses.bits[c] & kDelimiter; }
inline bool isValueSpecial(u8 c) { return kClasses.bits[c] & kValueSpecial; }

// The first byte in [p, stop) that is one of the delimiters (one of the value's special bytes), or
// stop. Sixteen bytes at a time while sixteen remain; never reads at or past stop.
inline const u8* findDelimiter(const u8* p, const u8* stop) {
#ifdef __SSE2__
    const __m128i lt = _mm_set1_epi8('<'), quote = _mm_set1_epi8('"'), gt = _mm_set1_epi8('>');
    const __m128i space = _mm_set1_epi8(' '), equals = _mm_set1_epi8('='), slash = _mm_set1_epi8('/');
    while (stop - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, quote)), _mm_cmpeq_epi8(v, gt)),
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, equals)), _mm_cmpeq_epi8(v, slash)));
        if (const int bits = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(bits));
        p += 16;
    }
#endif
    while (p < stop && !isDelimiter(*p)) ++p;
    return p;
}

// findDelimiter(p + 1, stop) for p[0], which is no delimiter, with at least 32 bytes before stop:
// the first 16 bytes in one step.
inline const u8* findDelimiterNear(const u8* p, const u8* stop) {
#ifdef __SSE2__
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('<')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('>'))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(v, _mm_set1_epi8('='))),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('/'))));
    if (const int bits = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(bits));
    return findDelimiter(p + 16, stop);
#else
    return findDelimiter(p + 1, stop);
#endif
}

inline const u8* findValueSpecial(const u8* p, const u8* stop) {
#ifdef __SSE2__
    const __m128i quote = _mm_set1_epi8('"'), amp = _mm_set1_epi8('&');
    const __m128i open = _mm_set1_epi8('['), close = _mm_set1_epi8(']');
    while (stop - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, amp)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, open), _mm_cmpeq_epi8(v, close)));
        if (const int bits = _mm_movemask_epi8(hit)) return p + __builtin_ctz(static_cast<unsigned>(bits));
        p += 16;
    }
#endif
    while (p < stop && !isValueSpecial(*p)) ++p;
    return p;
}

using NameKey = cXmlLoader::NameKey;

// Sixteen 0xFF bytes, then sixteen zeros: the sixteen bytes from kPrefix + 16 - n keep the first n
// bytes of a word and clear the rest.
alignas(16) constexpr u8 kPrefix[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// The key of the n bytes at p. A name of up to 16 bytes is its bytes in two words, zero-padded, so
// equal keys mean equal names; a longer one keeps its first and last eight bytes and needs a
// comparison of the texts. At least 16 bytes from p must be readable when room is true.
inline __attribute__((always_inline)) NameKey nameKey(const u8* p, size_t n, bool room) {
    u64 first = 0;
    u64 last = 0;
    if (n > 16) {
        std::memcpy(&first, p, 8);
        std::memcpy(&last, p + n - 8, 8);
        return {first, last, n};
    }
#ifdef __SSE2__
    if (room) {
        const __m128i bytes = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPrefix + 16 - n)));
        first = static_cast<u64>(_mm_cvtsi128_si64(bytes));
        last = static_cast<u64>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(bytes, bytes)));
        return {first, last, n};
    }
#endif
    (void)room;
    for (size_t i = 0; i < n && i < 8; ++i) first |= u64(p[i]) << (8 * i);
    for (size_t i = 8; i < n; ++i) last |= u64(p[i]) << (8 * (i - 8));
    return {first, last, n};
}

inline u32 hashKey(const NameKey& key) {
    const u64 h = (key.first * 0x9E3779B97F4A7C15ull) ^ (key.last * 0xC2B2AE3D27D4EB4Full) ^ key.length;
    return static_cast<u32>(h >> 40);
}

template <class Entry>
bool sameKey(const Entry& a, const NameKey& b) {
    return a.first == b.first && a.last == b.last && a.length == b.length;
}

// The entities of attribute values: a name and its ';', and the character it stands for. The
// writer escapes '&', '"' and '<' with the first three, so that every value reads back as it was;
// the sample content writes '>' as "&gt;"; "&#xD;" is the line break of older files. Any other
// '&' is kept as it is written.
struct Entity {
    std::string_view text;
    char character;
};
constexpr Entity kEntities[] = {
    {"amp;", '&'}, {"quot;", '"'}, {"lt;", '<'}, {"gt;", '>'}, {"#xD;", '\n'}, {"#xd;", '\n'},
};

// Length of the known entity (after its '&') that starts at p and ends before stop, or 0.
size_t matchEntity(const u8* p, const u8* stop, char& character) {
    const size_t available = static_cast<size_t>(stop - p);
    for (const Entity& e : kEntities) {
        if (e.text.size() <= available && *p == static_cast<u8>(e.text[0]) &&
            std::memcmp(p, e.text.data(), e.text.size()) == 0) {
            character = e.character;
            return e.text.size();
        }
    }
    return 0;
}

// Length of the well-formed UTF-8 sequence of two to four bytes at text[i], or 0.
size_t utf8Length(std::string_view text, size_t i) {
    const u8 lead = static_cast<u8>(text[i]);
    size_t n = 0;
    u8 low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        const u8 c = static_cast<u8>(text[i + k]);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
    }
    return n;
}

// The text as it may go into the log: control bytes and bytes that are not UTF-8 become \xNN.
std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const u8 c = static_cast<u8>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (const size_t n = c >= 0x80 ? utf8Length(text, i) : 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof(hex), "\\x%02X", c);
        out += hex;
        ++i;
    }
    return out;
}

cXmlNode* lastInList(cXmlNode* head) {
    if (!head) return nullptr;
    while (head->next) head = head->next;
    return head;
}

}  // namespace

template <class... Args>
__attribute__((always_inline)) inline cXmlNode* cXmlLoader::makeNode(const Args&... args) {
    if (m_row.next == m_row.end) [[unlikely]] {
        cXmlNode::returnRow(m_row);
        if (!cXmlNode::takeRow(m_row)) return new cXmlNode(args...);
    }
    void* block = m_row.next;
    m_row.next += cXmlNode::blockSize();
    // The blocks after this one are the next ones used: have them in the cache by then (a
    // prefetch never faults, wherever it points).
    __builtin_prefetch(m_row.next + 16 * cXmlNode::blockSize(), 1);
    return ::new (block) cXmlNode(args...);
}

// Appends a new attribute called name after last, the element's last attribute so far, and makes
// it the last one.
template <class... Value>
__attribute__((always_inline)) inline cXmlNode* cXmlLoader::appendAttribute(cXmlNode* element, cXmlNode*& last, const NameId& name,
                                              const Value&... value) {
    cXmlNode* attribute = makeNode(name, value...);
    attribute->parent = element;
    attribute->previous = last;
    if (last) last->next = attribute;
    else element->firstAttribute = attribute;
    last = attribute;
    return attribute;
}

namespace {
const u8 kNoBytes[1] = {0};

}  // namespace

cXmlLoader::cXmlLoader(cStream& source, std::string_view sourceName)
    : m_stream(&source), m_sourceName(sourceName) {}

cXmlLoader::~cXmlLoader() { cXmlNode::returnRow(m_row); }

// The input is read one byte at a time into m_current. Reading the input's last byte ends the
// input: that byte is never processed, and every step that was reading stops there. The bytes that
// can be read are therefore those before m_stop.
inline bool cXmlLoader::read() {
    if (m_pos >= m_stop) return false;
    m_current = *m_pos++;
    return true;
}

bool cXmlLoader::skipWhitespace() {
    while (isWhitespace(m_current))
        if (!read()) return false;
    return true;
}

bool cXmlLoader::nextToken() {
    // Works on locals: the members are written back once per token.
    const u8* p = m_pos;
    m_tokenFrom = m_current ? p - 1 : p;
    const u8* const stop = m_stop;
    // Once the last readable byte has been read, the next token can only run into the end.
    if (p >= stop) return false;
    u8 c = m_current;
    while (isWhitespace(c)) {
        if (p >= stop) {
            m_pos = p;
            return false;
        }
        c = *p++;
    }
    // c is the byte just before p here: it came from a read.
    const u8* start = p - 1;
    if (isDelimiter(c)) {
        m_token = std::string_view(reinterpret_cast<const char*>(start), 1);
        if (p >= stop) {
            m_pos = p;
            m_current = c;
            return false;
        }
        m_current = *p++;
        m_pos = p;
        return true;
    }
    p = findDelimiter(p, stop);
    if (p >= stop) {
        m_pos = stop;
        m_current = c;
        return false;
    }
    m_token = std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(p - start));
    m_current = *p;
    m_pos = p + 1;
    return true;
}

bool cXmlLoader::skipTokensUntil(char c) {
    while (nextToken())
        if (tokenIs(c)) return true;
    return false;
}

bool cXmlLoader::skipComment(const u8* opened) {
    m_commentWarned = false;
    while (nextToken()) {
        if (m_token == "--") return true;
        if (!m_commentWarned) m_commentWarned = warnIfCommentEndPassed(opened);
    }
    return false;
}

bool cXmlLoader::warnIfCommentEndPassed(const u8* opened) {
    // A word that runs into "-->" is one token with the dashes: the comment goes on to the next
    // "--" that stands apart, hiding what lies between.
    if (m_token.size() <= 2 || m_current != '>' || m_token.substr(m_token.size() - 2) != "--") return false;
    warn(reinterpret_cast<const u8*>(m_token.data()) + m_token.size() - 2,
         "\"-->\" without a blank before it does not end the comment begun on line %u: the comment runs on "
         "to the next \" -->\" and hides everything before it",
         lineAt(opened));
    return true;
}

u32 cXmlLoader::lineAt(const u8* p) const {
    // The rescan of the input's end works on a copy of the unread bytes.
    if (m_rescanFrom && p >= m_rescanFrom && p <= m_rescanFrom + m_rescanSize) p = m_rescanOrigin + (p - m_rescanFrom);
    if (!m_begin || p < m_begin || p > m_end) return 0;
    u32 line = 1;
    for (const u8* q = m_begin; (q = static_cast<const u8*>(std::memchr(q, '\n', static_cast<size_t>(p - q)))); ++q)
        ++line;
    return line;
}

void cXmlLoader::warn(const u8* at, const char* format, ...) {
    const std::string where = m_sourceName.empty() ? std::string("XML text") : printable(m_sourceName);
    if (m_warnings == kMaxWarnings) VLOG(kLogError, "%s: more mistakes are not listed\n", where.c_str());
    if (m_warnings++ >= kMaxWarnings) return;
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    VLOG(kLogError, "%s line %u: %s\n", where.c_str(), lineAt(at), message);
}

bool cXmlLoader::readText(std::string& out) {
    out.clear();
    if (!skipWhitespace()) return false;
    const u8* start = m_pos - 1;
    const u8* end = static_cast<const u8*>(std::memchr(start, '<', static_cast<size_t>(m_stop - start)));
    const bool complete = end != nullptr;
    if (end) {
        m_current = '<';
        m_pos = end + 1;
    } else {
        end = m_stop;
        m_pos = m_stop;
    }
    while (start < end && *start <= 0x20) ++start;
    while (end > start && end[-1] <= 0x20) --end;
    cXmlNode::reuseSpareValue(out, static_cast<size_t>(end - start));
    out.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(end - start));
    return complete;
}

bool cXmlLoader::readQuotedValue(std::string& out, const NameId& name) {
    out.clear();
    bool ok = skipWhitespace();
    if (ok && m_current != '"') {
        warn(m_pos - 1,
             "the value of %s does not start with a double quote: the bytes up to the next double quote are "
             "skipped and the value is read from there",
             printable(name.toString()).c_str());
        const u8* quote = static_cast<const u8*>(std::memchr(m_pos, '"', static_cast<size_t>(m_stop - m_pos)));
        if (quote) {
            m_current = '"';
            m_pos = quote + 1;
        } else {
            m_pos = m_stop;
            ok = false;
        }
    }
    ok = ok && read();
    if (ok && !isValueSpecial(m_current)) {
        // The common value: plain bytes up to the closing quote.
        const u8* start = m_pos - 1;
        const u8* q = findValueSpecial(m_pos, m_stop);
        if (q < m_stop && *q == '"') {
            cXmlNode::reuseSpareValue(out, static_cast<size_t>(q - start));
            out.assign(reinterpret_cast<const char*>(start), static_cast<size_t>(q - start));
            m_pos = q + 1;
            m_current = 0;
            return true;
        }
    }
    // A value with entities or brackets: room for the bytes up to the next quote, which end it
    // unless a bracket run holds quotes, so that the decoded text grows in place.
    if (ok) {
        const u8* start = m_pos - 1;
        if (const void* quote = std::memchr(start, '"', static_cast<size_t>(m_stop - start))) {
            cXmlNode::reuseSpareValue(out, static_cast<size_t>(static_cast<const u8*>(quote) - start));
            out.reserve(static_cast<size_t>(static_cast<const u8*>(quote) - start));
        }
    }
    bool raw = false;
    bool closed = false;
    while (ok) {
        u8 c = m_current;
        if (!isValueSpecial(c)) {
            const u8* start = m_pos - 1;
            const u8* q = findValueSpecial(m_pos, m_stop);
            out.append(reinterpret_cast<const char*>(start), static_cast<size_t>(q - start));
            if (q >= m_stop) {
                m_pos = m_stop;
                break;
            }
            m_current = *q;
            m_pos = q + 1;
            continue;
        }
        if (!raw && c == '[') {
            // Two opening brackets start a run in which quotes do not end the value.
            if (!read()) break;
            if (m_current == '[') {
                raw = true;
                ok = read();
                continue;
            }
            out += '[';
            c = m_current;
        } else if (raw && c == ']') {
            if (!read()) break;
            if (m_current == ']') {
                raw = false;
                ok = read();
                continue;
            }
            out += ']';
            c = m_current;
        }
        if (c == '"' && !raw) {
            closed = true;
            break;
        }
        char decoded;
        if (c == '&' && m_pos < m_stop) {
            if (const size_t length = matchEntity(m_pos, m_stop, decoded)) {
                out += decoded;
                m_pos += length;
                m_current = m_pos[-1];
            } else {
                out += '&';
            }
        } else {
            out += static_cast<char>(c);
        }
        ok = read();
    }
    m_current = 0;
    return closed;
}

void cXmlLoader::readCData(std::string& out, bool& closed) {
    // The text runs to the first run of two or more ']'; all but the last two brackets of that run
    // are text. The byte after the run stays in m_current.
    out.clear();
    closed = false;
    for (;;) {
        if (m_current == ']') {
            size_t run = 0;
            do {
                ++run;
                if (!read()) return;
            } while (m_current == ']');
            if (run >= 2) {
                out.append(run - 2, ']');
                closed = true;
                return;
            }
            out += ']';
            continue;
        }
        const u8* start = m_pos - 1;
        const u8* q = static_cast<const u8*>(std::memchr(m_pos, ']', static_cast<size_t>(m_stop - m_pos)));
        if (!q) {
            out.append(reinterpret_cast<const char*>(start), static_cast<size_t>(m_stop - start));
            m_pos = m_stop;
            return;
        }
        out.append(reinterpret_cast<const char*>(start), static_cast<size_t>(q - start));
        m_current = ']';
        m_pos = q + 1;
    }
}

inline NameKey cXmlLoader::tokenKey() const {
    // Tokens lie in the input, whose end is readable; only the rescan of the input's last bytes
    // works on a copy of them.
    const u8* t = reinterpret_cast<const u8*>(m_token.data());
    const bool room = t >= m_begin && t <= m_end && m_end - t >= 16;
    return nameKey(t, m_token.size(), room);
}

__attribute__((always_inline)) inline NameId cXmlLoader::tokenName() { return cachedName(tokenKey()); }

__attribute__((always_inline)) inline NameId cXmlLoader::cachedName(const NameKey& key) {
    for (u32 i = hashKey(key) & (kCacheSize - 1);; i = (i + 1) & (kCacheSize - 1)) {
        const CachedName& entry = m_names[i];
        if (!entry.text) return internToken(i, key);
        if (sameKey(entry, key) && (key.length <= 16 || *entry.text == m_token)) return NameId::fromValue(entry.id);
    }
}

NameId cXmlLoader::internToken(u32 slot, const NameKey& key) {
    const NameId id(m_token);
    if (m_namesUsed < kCacheSize / 4 * 3) {  // keeps free slots, so every probe ends
        CachedName& entry = m_names[slot];
        entry.first = key.first;
        entry.last = key.last;
        entry.length = key.length;
        entry.text = &id.toString();
        entry.id = id.value();
        ++m_namesUsed;
    }
    return id;
}

__attribute__((always_inline)) inline NameId cXmlLoader::findCachedName(const NameKey& key) const {
    // Only short names, whose keys hold all their bytes, are looked up without their text.
    if (key.length > 16) return NameId();
    for (u32 i = hashKey(key) & (kCacheSize - 1); m_names[i].text; i = (i + 1) & (kCacheSize - 1)) {
        const CachedName& entry = m_names[i];
        if (sameKey(entry, key)) return NameId::fromValue(entry.id);
    }
    return NameId();
}

__attribute__((always_inline)) inline bool cXmlLoader::tokenMatches(const NameId& name) const {
    const NameKey key = tokenKey();
    for (u32 i = hashKey(key) & (kCacheSize - 1); m_names[i].text; i = (i + 1) & (kCacheSize - 1)) {
        const CachedName& entry = m_names[i];
        if (sameKey(entry, key) && (key.length <= 16 || *entry.text == m_token)) return entry.id == name.value();
    }
    // Not seen in this parse as a name, or not kept in the cache: compare the texts.
    return name.isValid() && name.toString() == m_token;
}

void cXmlLoader::logError(const char* format, ...) {
    thread_local char message[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    if (m_sourceName.empty()) VLOG(kLogPlain, "%s\n", message);
    else VLOG(kLogPlain, "%s: %s\n", printable(m_sourceName).c_str(), message);
}

void cXmlLoader::warnAboutEnd(Cut cut, State state, const cXmlNode* element, const u8* unread,
                              const u8* commentOpened) {
    if (cut != Cut::kContent) {
        // The unread bytes and two blanks, so that every one of them is read and examined.
        std::string tail(reinterpret_cast<const char*>(unread), static_cast<size_t>(m_end - unread));
        tail += "\n\n";
        const u8* const pos = m_pos;
        const u8* const stop = m_stop;
        m_pos = reinterpret_cast<const u8*>(tail.data());
        m_stop = m_pos + tail.size() - 1;
        m_rescanFrom = m_pos;
        m_rescanSize = tail.size();
        m_rescanOrigin = unread;
        const u8* opened = commentOpened;
        bool commentWarned = m_commentWarned;
        m_current = 0;
        bool going = true;
        while (going && nextToken()) {
            switch (cut) {
                case Cut::kSkipToGt:
                case Cut::kCommentGt:
                    if (tokenIs('>')) cut = Cut::kToken, state = State::kBetween;
                    break;
                case Cut::kComment:
                    if (m_token == "--") cut = Cut::kCommentGt;
                    else if (!commentWarned) commentWarned = warnIfCommentEndPassed(opened);
                    break;
                case Cut::kSlashGt:
                    going = tokenIs('>');
                    if (going) element = element ? element->parent : nullptr, cut = Cut::kToken, state = State::kBetween;
                    break;
                case Cut::kContent:
                    break;
                case Cut::kToken:
                    switch (state) {
                        case State::kBetween:
                            if (tokenIs('<')) state = State::kTagOpened, opened = reinterpret_cast<const u8*>(m_token.data());
                            else going = m_token.size() >= 3 && std::memcmp(m_token.data(), "\xEF\xBB\xBF", 3) == 0;
                            break;
                        case State::kTagOpened:
                            // Only what closes, or is skipped; an element or a CDATA section opened
                            // here stays open.
                            if (tokenIs('/')) state = State::kEndTag;
                            else if (m_token == "?xml" || m_token == "!DOCTYPE") cut = Cut::kSkipToGt;
                            else if (m_token == "!--") cut = Cut::kComment, commentWarned = false;
                            else going = false;
                            break;
                        case State::kInTag:
                            going = tokenIs('/');
                            if (going) cut = Cut::kSlashGt;
                            break;
                        case State::kEndTag:
                            if (element && element->tag.toString() != m_token) going = false;
                            else element = element ? element->parent : nullptr, cut = Cut::kSkipToGt;
                            break;
                    }
                    break;
            }
        }
        m_pos = pos;
        m_stop = stop;
        m_rescanFrom = nullptr;
    }

    const std::string where = m_sourceName.empty() ? std::string("XML text") : printable(m_sourceName);
    if (cut == Cut::kComment || cut == Cut::kCommentGt) {
        VLOG(kLogNotice,
             "%s ends inside a comment, which hides everything after its start (a comment ends at a "
             "\"--\" standing apart from other text, then '>')\n",
             where.c_str());
    } else if (element) {
        u32 open = 0;
        for (const cXmlNode* n = element; n; n = n->parent) ++open;
        VLOG(kLogNotice, "%s ends with %u element(s) still open, the innermost <%s>\n", where.c_str(), open,
             printable(element->tag.toString()).c_str());
    }
}

bool cXmlLoader::readAll(cXmlNode* top) {
    const u8* begin = kNoBytes;
    size_t size = 0;
    cMemoryStream* memory = dynamic_cast<cMemoryStream*>(m_stream);
    if (memory) {
        if (memory->data() && memory->size() > memory->position()) {
            begin = memory->data() + memory->position();
            size = memory->size() - memory->position();
        }
    } else {
        // Other streams are read whole first; a stream that never reports its end stops at the
        // first empty read.
        u8 chunk[65536];
        while (!m_stream->eof()) {
            const u32 got = m_stream->read(chunk, sizeof(chunk));
            if (got == 0) break;
            m_copy.insert(m_copy.end(), chunk, chunk + got);
        }
        if (!m_copy.empty()) {
            begin = m_copy.data();
            size = m_copy.size();
        }
    }
    m_begin = begin;
    m_pos = begin;
    m_stop = size ? begin + size - 1 : begin;
    m_end = begin + size;
    m_current = 0;

    const bool parsed = run(top);
    if (memory) {
        const size_t used = m_pos >= m_stop ? size : static_cast<size_t>(m_pos - begin);
        memory->seek(static_cast<i64>(memory->position() + used), cStream::kBegin);
    }
    return parsed;
}

cXmlNode* cXmlLoader::parse() {
    std::unique_ptr<cXmlNode> top(new cXmlNode(NameId()));
    return readAll(top.get()) ? top.release() : nullptr;
}

bool cXmlLoader::parseInto(cXmlNode& root) {
    NameId tag = root.tag;
    std::string value = std::move(root.value);
    root.clear();
    root.tag = NameId();
    root.value.clear();
    if (readAll(&root)) return true;
    root.clear();
    root.tag = tag;
    root.value = std::move(value);
    return false;
}

void cXmlLoader::readPlainAttributes(cXmlNode* element, cXmlNode*& lastAttribute) {
    // The common attribute, name="value" with no blank around '=' and no special byte in the
    // value, read in one step. It gives the same node and leaves the same position as the token
    // steps would; anything else is left to them, from the start of its name.
    const u8* p = m_pos;
    const u8* const stop = m_stop;
    u8 c = m_current;
    for (;;) {
        while (isWhitespace(c)) {
            if (p >= stop) {
                m_pos = p;
                m_current = c;
                return;
            }
            c = *p++;
        }
        if (isDelimiter(c)) break;
        const u8* const name = p - 1;
        const u8* equals = nullptr;
        NameId id;
#ifdef __SSE2__
        if (stop - name >= 32) {
            // The usual name was seen before: the bytes up to the first '=' within 16 bytes are a
            // name in the cache. Every cached name is a token, so it holds no delimiter, and that
            // '=' is where the token steps would end the name too.
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(name));
            if (const int bits = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('=')))) {
                const size_t length = static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(bits)));
                const NameId known = findCachedName(nameKey(name, length, true));
                if (known.isValid()) {
                    equals = name + length;
                    id = known;
                }
            }
        }
#endif
        if (!equals) equals = stop - name >= 32 ? findDelimiterNear(name, stop) : findDelimiter(p, stop);
        // name, '=', '"', at least one value byte, and the closing quote before the last byte
        if (stop - equals < 4 || equals[0] != '=' || equals[1] != '"' || isValueSpecial(equals[2])) break;
        const u8* const value = equals + 2;
        const u8* quote;
#ifdef __SSE2__
        if (stop - value >= 16) {
            // The usual value is shorter than 16 bytes: one load finds its end.
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value));
            const __m128i hit =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('&'))),
                             _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('[')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(']'))));
            const int bits = _mm_movemask_epi8(hit);
            quote = bits ? value + __builtin_ctz(static_cast<unsigned>(bits)) : findValueSpecial(value + 16, stop);
        } else
#endif
            quote = findValueSpecial(value + 1, stop);
        if (quote >= stop || *quote != '"') break;
        const size_t length = static_cast<size_t>(equals - name);
        m_token = std::string_view(reinterpret_cast<const char*>(name), length);
        if (!id.isValid()) id = cachedName(nameKey(name, length, stop - name >= 16));
        const size_t size = static_cast<size_t>(quote - value);
        // A value that fits in the string itself, with 15 bytes readable from its start, is copied
        // 15 bytes at once.
        if (size < 16 && stop - value >= 16) {
            appendAttribute(element, lastAttribute, id, cXmlNode::ShortValue{reinterpret_cast<const char*>(value), size});
        } else {
            std::string& text = appendAttribute(element, lastAttribute, id)->value;
            cXmlNode::reuseSpareValue(text, size);
            text.assign(reinterpret_cast<const char*>(value), size);
        }
        p = quote + 1;
        c = 0;  // the value's end: the next token starts with a fresh byte
    }
    m_pos = p;
    m_current = c;
}

bool cXmlLoader::run(cXmlNode* top) {
    cXmlNode* element = nullptr;        // the open element that new children and attributes join
    cXmlNode* lastClosed = nullptr;     // the element closed last: the last child of its parent
    cXmlNode* lastAttribute = nullptr;  // the last attribute of element
    State state = State::kBetween;
    Cut cut = Cut::kToken;              // what was being read when the input ran out
    const u8* opened = nullptr;         // the last '<' token
    const u8* afterCData = nullptr;     // the byte after the last CDATA section's '>'
    const cXmlNode* cdataOwner = nullptr;

    const auto openElement = [&](const NameId& name) {
        if (element) {
            cXmlNode* node = makeNode(name);
            cXmlNode* last = lastClosed && lastClosed->parent == element ? lastClosed : lastInList(element->firstChild);
            node->parent = element;
            node->previous = last;
            if (last) last->next = node;
            else element->firstChild = node;
            element = node;
        } else {
            // A second top-level element is read into the same node again.
            top->tag = name;
            element = top;
        }
        lastAttribute = lastInList(element->firstAttribute);
    };

    for (;;) {
        if (state == State::kInTag) {
            readPlainAttributes(element, lastAttribute);
            // The tag's end: "/>" closes the element, '>' starts its text.
            const u8* const p = m_pos;
            if (m_current == '/' && m_stop - p >= 2 && p[0] == '>') {
                lastClosed = element;
                element = element->parent;
                m_current = p[1];
                m_pos = p + 2;
                state = State::kBetween;
                continue;
            }
            if (m_current == '>' && p < m_stop) {
                m_current = *p;
                m_pos = p + 1;
                if (!readText(element->value)) {
                    cut = Cut::kContent;
                    break;
                }
                state = State::kBetween;
                continue;
            }
        } else if (state == State::kBetween) {
            // A plain start tag ('<' and a name that is no keyword) or an end tag that closes the
            // open element, read in one step with the same result as the token steps.
            const u8* p = m_pos;
            const u8* const stop = m_stop;
            u8 c = m_current;
            while (isWhitespace(c) && p < stop) c = *p++;
            m_pos = p;
            m_current = c;
            if (c == '<' && stop - p >= 2) {
                if (p[0] == '/') {
                    const u8* const name = p + 1;
                    if (element && !isWhitespace(*name) && !isDelimiter(*name)) {
                        const u8* const end = findDelimiter(name + 1, stop);
                        if (stop - end >= 2 && *end == '>') {
                            m_token = std::string_view(reinterpret_cast<const char*>(name), static_cast<size_t>(end - name));
                            if (tokenMatches(element->tag)) {
                                lastClosed = element;
                                element = element->parent;
                                m_current = end[1];
                                m_pos = end + 2;
                                continue;
                            }
                        }
                    }
                } else if (!isWhitespace(*p) && !isDelimiter(*p) && *p != '!' && *p != '?') {
                    const u8* const end = findDelimiter(p + 1, stop);
                    if (end < stop) {
                        m_token = std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));
                        openElement(tokenName());
                        m_current = *end;
                        m_pos = end + 1;
                        state = State::kInTag;
                        continue;
                    }
                }
            }
        }
        if (!nextToken()) break;
        switch (state) {
            case State::kBetween:
                if (tokenIs('<')) {
                    opened = reinterpret_cast<const u8*>(m_token.data());
                    state = State::kTagOpened;
                } else if (!(m_token.size() >= 3 && std::memcmp(m_token.data(), "\xEF\xBB\xBF", 3) == 0)) {
                    logError("XmlError::Open tag waiting, but found :%s\n", printable(m_token).c_str());
                    return false;
                }
                continue;

            case State::kTagOpened: {
                if (tokenIs('/')) {
                    state = State::kEndTag;
                    continue;
                }
                if (m_token.size() >= 8 && std::memcmp(m_token.data(), "![CDATA[", 8) == 0) {
                    // The text starts right after the keyword's second '[': at the delimiter that
                    // ended the keyword, or inside the token when the text ran into it.
                    const u8* text = reinterpret_cast<const u8*>(m_token.data()) + 8;
                    m_current = *text;
                    m_pos = text + 1;
                    std::string value;
                    bool closed;
                    readCData(value, closed);
                    if (element) {
                        // Sections written back to back make one text.
                        if (element == cdataOwner && opened == afterCData) element->value += value;
                        else element->value = std::move(value);
                    }
                    if (!closed) {
                        cut = Cut::kContent;
                        break;
                    }
                    if (!skipTokensUntil('>')) {
                        cut = Cut::kSkipToGt;
                        break;
                    }
                    afterCData = m_pos - 1;
                    cdataOwner = element;
                    state = State::kBetween;
                    continue;
                }
                const NameId name = tokenName();
                if (name == kDeclarationName || name == kDocTypeName) {
                    if (!skipTokensUntil('>')) {
                        cut = Cut::kSkipToGt;
                        break;
                    }
                    state = State::kBetween;
                    continue;
                }
                if (name == kCommentName) {
                    if (!skipComment(opened)) {
                        cut = Cut::kComment;
                        break;
                    }
                    if (!skipTokensUntil('>')) {
                        cut = Cut::kCommentGt;
                        break;
                    }
                    state = State::kBetween;
                    continue;
                }
                if (m_token.size() >= 3 && std::memcmp(m_token.data(), "!--", 3) == 0)
                    warn(opened, "<%s> is read as an element: a comment needs a blank after \"<!--\" and one before \"-->\"",
                         printable(m_token).c_str());
                openElement(name);
                state = State::kInTag;
                continue;
            }

            case State::kInTag:
                if (tokenIs('/')) {
                    if (!nextToken()) {
                        cut = Cut::kSlashGt;
                        break;
                    }
                    if (!tokenIs('>')) {
                        logError("Xml::Missed close branch in node %s\n",
                                 printable(element->tag.toString()).c_str());
                        return false;
                    }
                    lastClosed = element;
                    element = element->parent;
                    state = State::kBetween;
                } else if (tokenIs('>')) {
                    if (!readText(element->value)) {
                        cut = Cut::kContent;
                        break;
                    }
                    state = State::kBetween;
                } else {
                    cXmlNode* attribute = appendAttribute(element, lastAttribute, tokenName());
                    if (!nextToken()) {
                        cut = Cut::kContent;
                        break;
                    }
                    if (!tokenIs('=')) {
                        logError("Xml::Expected '=' but found %s\n", printable(m_token).c_str());
                        return false;
                    }
                    if (!readQuotedValue(attribute->value, attribute->tag)) {
                        cut = Cut::kContent;
                        break;
                    }
                }
                continue;

            case State::kEndTag:
                if (!element) {
                    // An end tag after the top-level element has closed has nothing to close.
                } else if (tokenMatches(element->tag)) {
                    lastClosed = element;
                    element = element->parent;
                } else {
                    logError("Xml::Close tag of node %s expected, but found %s\n",
                             printable(element->tag.toString()).c_str(), printable(m_token).c_str());
                    return false;
                }
                if (!skipTokensUntil('>')) {
                    cut = Cut::kSkipToGt;
                    break;
                }
                state = State::kBetween;
                continue;
        }
        break;  // the input ran out inside a step
    }
    // The end of the input is never an error: the tree read so far is the result.
    warnAboutEnd(cut, state, element, m_tokenFrom, opened);
    return true;
}
