// Tests of the XML tree (cXmlNode), the reader's subset and quirks, and the writer's layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/cLog.h"
#include "core/cSharedPtr.h"
#include "core/cStream.h"
#include "core/cXmlDocument.h"
#include "core/cXmlNode.h"
#include "support/QuietLogCapture.h"
#include "support/TempFolder.h"

namespace {

NameId N(const char* text) { return NameId(text); }

// A compact picture of a tree: tag[attr=value,...](text){child;child}.
std::string dump(const cXmlNode& node) {
    std::string out = node.tag.isValid() ? node.tag.toString() : std::string("<none>");
    if (node.firstAttribute) {
        out += '[';
        for (const cXmlNode* a = node.firstAttribute; a; a = a->next) {
            out += a->tag.toString() + "=" + a->value;
            if (a->next) out += ',';
        }
        out += ']';
    }
    // Text is printed only when it is not empty, so an empty value and one never set look the
    // same. Values go in unescaped: the case "single brackets stay" gives a[v=x[y]z[,w=]], where
    // only the outermost brackets belong to the dump.
    if (!node.value.empty()) out += "(" + node.value + ")";
    if (node.firstChild) {
        out += '{';
        for (const cXmlNode* c = node.firstChild; c; c = c->next) {
            out += dump(*c);
            if (c->next) out += ';';
        }
        out += '}';
    }
    return out;
}

// Checks that every link of the tree agrees with the lists that hold it.
void expectConsistent(const cXmlNode& node) {
    // Children and attributes hang on two separate lists of the same node type, so one loop checks
    // both through pointers to their heads. The call at the end of the inner loop descends one
    // stack frame per tree level.
    for (cXmlNode* const* head : {&node.firstChild, &node.firstAttribute}) {
        const cXmlNode* previous = nullptr;
        for (const cXmlNode* n = *head; n; n = n->next) {
            EXPECT_EQ(n->parent, &node);
            // The first node of a list must have a null previous pointer, and each later one must
            // point back at the node just visited. A link left stale after an unlink or a move
            // shows up here even when walking forward still works.
            EXPECT_EQ(n->previous, previous);
            previous = n;
            expectConsistent(*n);
        }
    }
}

// Puts the text into a stream and rewinds it, so that the parser starts at the first byte instead
// of where the write stopped. Empty text skips the write and leaves an empty stream. The length
// comes from the string, so NUL bytes inside the text are kept.
cMemoryStream bytesOf(const std::string& text) {
    cMemoryStream stream;
    if (!text.empty()) stream.write(text.data(), static_cast<u32>(text.size()));
    stream.seek(0, cStream::kBegin);
    return stream;
}

// The stream lives only for this call, while the tree in doc is inspected afterwards. Without a
// source name the logged messages carry no file prefix, which the cases that compare the whole log
// text depend on.
bool parseText(cXmlDocument& doc, const std::string& text, std::string_view sourceName = {}) {
    cMemoryStream stream = bytesOf(text);
    return doc.parse(stream, sourceName);
}

// Returns exactly the bytes in the stream, taking the length from size() and not from a
// terminator, because some saved values contain NUL bytes. A failed save is recorded as a test
// failure, but the bytes written so far are still returned.
std::string saved(const cXmlDocument& doc) {
    cMemoryStream out;
    EXPECT_TRUE(doc.save(out));
    return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

// A stream that accepts only its first `room` bytes.
class ShortStream : public cMemoryStream {
public:
    explicit ShortStream(u32 room) : m_room(room) {}
    // Accepts part of a request when space runs out. With room 10, a write of 15 stores 10 bytes,
    // returns 10 and leaves 0; the next write returns 0 without reaching the base class. A writer
    // must therefore compare the returned count with the one it asked for.
    u32 write(const void* buffer, u32 count) override {
        const u32 n = std::min(count, m_room);
        m_room -= n;
        return n ? cMemoryStream::write(buffer, n) : 0;
    }

private:
    // Bytes still accepted. Each write lowers it by at most its own value, so the unsigned count
    // cannot wrap below zero.
    u32 m_room;
};

}  // namespace

// ---- the tree ----

TEST(XmlNode, LookupsTakeTheFirstMatchInDocumentOrder) {
    cXmlNode root(N("root"));
    cXmlNode* first = root.addChild(N("item"));
    root.addChild(N("other"));
    root.addChild(N("item"));
    // Adding an attribute under a name already in use keeps both entries instead of overwriting
    // the first, so the lookup below must give "1" and not "2".
    root.addAttribute(N("b"))->value = "1";
    root.addAttribute(N("b"))->value = "2";
    root.addAttribute(N("empty"));

    EXPECT_EQ(root.findChild(N("item")), first);
    EXPECT_EQ(root.findChild(N("missing")), nullptr);
    EXPECT_EQ(root.childCount(), 3u);
    EXPECT_EQ(root.findAttribute(N("b"))->value, "1");
    EXPECT_EQ(root.findChild(N("b")), nullptr) << "attributes are not children";
    expectConsistent(root);

    // The cases separate an attribute that exists with an empty value, which gives "", from one
    // that is absent, which gives the fallback. A null node counts as absent too, so callers may
    // pass the result of a failed lookup directly.
    struct Case {
        const cXmlNode* node;
        const char* name;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {&root, "b", "x", "1"},       {&root, "empty", "x", ""},  {&root, "missing", "x", "x"},
        {&root, "missing", "", ""},   {nullptr, "b", "fb", "fb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getXmlAttribute(c.node, N(c.name), c.fallback), c.expected) << c.name;
}

TEST(XmlNode, AddByPathReusesOnlyIntermediateParts) {
    cXmlNode root(N("root"));
    cXmlNode* b1 = root.addByPath("a\\b");
    // The second call finds the existing a and reuses it, but adds a new b, because the last part
    // of a path is created each time. This is why the two returned pointers differ and the dump
    // shows one a with two b children.
    cXmlNode* b2 = root.addByPath("a\\b");
    EXPECT_NE(b1, b2);
    EXPECT_EQ(dump(root), "root{a{b;b}}");
    // Here a is the last part and no longer an intermediate one, so a second a appears although
    // the root already has one.
    root.addByPath("a");
    root.addByPath("x\\\\y");  // an empty part names the empty text
    EXPECT_EQ(dump(root), "root{a{b;b};a;x{{y}}}");
    expectConsistent(root);
}

TEST(XmlNode, FindByPathWalksFirstMatches) {
    cXmlNode root(N("root"));
    EXPECT_EQ(root.findByPath(ObjectPath()), nullptr);
    cXmlNode* a = root.addChild(N("a"));
    cXmlNode* c = a->addByPath("b\\c");
    root.addChild(N("a"))->addByPath("b\\d");  // a second a: paths only see the first
    // Once the root has a child, an empty path gives that first child and not the root itself.
    // Before any child was added, the same call gave null.
    EXPECT_EQ(root.findByPath(ObjectPath()), a);
    EXPECT_EQ(root.findByPath(ObjectPath("a")), a);
    EXPECT_EQ(root.findByPath(ObjectPath("a\\b\\c")), c);
    // The second a does contain b\d, but the search goes into the first a and does not come back
    // to try its sibling when a later part is not found.
    EXPECT_EQ(root.findByPath(ObjectPath("a\\b\\d")), nullptr);
    EXPECT_EQ(root.findByPath(ObjectPath("zz")), nullptr);
    EXPECT_EQ(root.findByPath(ObjectPath("a\\zz\\c")), nullptr);
}

TEST(XmlNode, AdoptRemoveAndClearKeepListsConsistent) {
    cXmlNode one(N("one"));
    cXmlNode two(N("two"));
    cXmlNode* a = one.addChild(N("a"));
    cXmlNode* b = one.addChild(N("b"));
    one.addChild(N("c"));
    b->addChild(N("inner"));

    two.adoptChild(b);  // moves with its subtree
    // Taking b out of the middle must join a and c to each other. The dump proves only the forward
    // links; expectConsistent checks the backward ones and the parent that b now has.
    EXPECT_EQ(dump(one), "one{a;c}");
    EXPECT_EQ(dump(two), "two{b{inner}}");
    expectConsistent(one);
    expectConsistent(two);

    // A node cannot adopt itself or one of its ancestors.
    b->adoptChild(b);
    // Here inner would become the parent of its own parent. Carrying that out would cut the pair
    // off from two and form a cycle that no walk over the tree could leave, so the call must
    // change nothing.
    b->findChild(N("inner"))->adoptChild(b);
    EXPECT_EQ(dump(two), "two{b{inner}}");

    EXPECT_FALSE(two.removeChild(a)) << "a belongs to another node";
    EXPECT_EQ(dump(one), "one{a;c}");
    EXPECT_TRUE(one.removeChild(a));
    EXPECT_FALSE(one.removeChild(nullptr));
    EXPECT_EQ(dump(one), "one{c}");
    expectConsistent(one);

    one.value = "text";
    one.addAttribute(N("k"))->value = "v";
    // Clearing removes children and attributes but leaves the tag and the text, so the dump still
    // reads one(text). Code that wants an entirely blank node has to empty the value itself.
    one.clear();
    EXPECT_EQ(one.firstChild, nullptr);
    EXPECT_EQ(one.firstAttribute, nullptr);
    EXPECT_EQ(dump(one), "one(text)");
}

TEST(XmlNode, SwapExchangesContentsButNotPlaceInTree) {
    cXmlNode holder(N("holder"));
    cXmlNode* full = holder.addChild(N("full"));
    holder.addChild(N("after"));
    full->value = "v";
    full->addChild(N("c1"));
    full->addChild(N("c2"));
    full->addAttribute(N("k"))->value = "1";
    cXmlNode empty(N("empty"));

    // Tag, text, children and attributes change sides, while parent and sibling links stay where
    // they are. The moved children and attributes must be pointed at their new owner, which
    // expectConsistent(empty) verifies; the old node keeps its place between holder and after.
    full->swap(empty);
    EXPECT_EQ(dump(empty), "full[k=1](v){c1;c2}");
    EXPECT_EQ(dump(*full), "empty");
    expectConsistent(empty);
    EXPECT_EQ(full->parent, &holder);
    EXPECT_EQ(full->next, holder.findChild(N("after")));
    EXPECT_EQ(empty.parent, nullptr);
}

TEST(XmlNode, DestroysVeryDeepTreesWithoutRecursion) {
    auto* root = new cXmlNode(N("deep"));
    cXmlNode* n = root;
    // Every level gets an attribute as well as a child, so both lists take part in the
    // destruction. dump and expectConsistent recurse once per level and so must not be called on
    // this tree; reaching SUCCEED is the whole check.
    for (int i = 0; i < 200000; ++i) {
        n->addAttribute(N("k"))->value = "v";
        n = n->addChild(N("deep"));
    }
    delete root;  // a recursive destructor would overflow the stack here
    SUCCEED();
}

// ---- the reader ----

TEST(XmlReader, ReadsTheSubset) {
    // Each input must parse with success, including those that stop halfway, and produce the given
    // dump. The rows pin exact behaviour, oddities included, so a change in the reader that alters
    // a row also changes how existing documents are read.
    struct Case {
        const char* name;
        // When the input stops inside a value or text, its last byte is lost: a value cut after
        // 12345 is read as 1234, and text cut after te becomes t. The elements opened up to that
        // point stay in the tree.
        std::string input;
        // The top-level element is read into the document's own root node. A second one therefore
        // renames that node and adds to it: after <a x="1"><c/></a>, the element b with y="2" and
        // child d yields b[x=1,y=2]{c;d}.
        std::string tree;
    } cases[] = {
        {"empty input", "", "<none>"},
        {"whitespace only", " \r\n\t ", "<none>"},
        {"empty element", "<a/>", "a"},
        {"empty element and line feed", "<a/>\n", "a"},
        {"byte order mark", "\xEF\xBB\xBF<a/>", "a"},
        {"declaration comment doctype",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- note: <b/> -->\n<!DOCTYPE a>\n"
         "<a k=\"1\">\n\t<b/>\n\t<!-- inside -->\n\t<c x = \"2\" y=\"3\"/>\n</a>\n",
         "a[k=1]{b;c[x=2,y=3]}"},
        {"duplicate attributes", "<a b=\"1\" b=\"2\"/>\n", "a[b=1,b=2]"},
        // Four entities: quote and ampersand, '<' that the writer escapes, '>' that the sample
        // content uses; any other stays as it is written.
        {"entities in values", "<a v=\"x &amp; y &quot;q&quot;\" w=\"&lt;&gt;&apos;\"/>\n",
         "a[v=x & y \"q\",w=<>&apos;]"},
        {"line break entity", "<a v=\"1&#xD;2&#xd;\"/>\n", "a[v=1\n2\n]"},
        {"bare ampersands stay", "<a v=\"a & b; c&d\" w=\"&amp\" x=\"&unknown;z\" y=\"&\"/>\n",
         "a[v=a & b; c&d,w=&amp,x=&unknown;z,y=&]"},
        {"value spans lines", "<a v=\"one\ntwo\"/>\n", "a[v=one\ntwo]"},
        {"bracket runs hold quotes", "<a v=\"[[say \"hi\"]]\"/>\n", "a[v=say \"hi\"]"},
        {"single brackets stay", "<a v=\"x[y]z[\" w=\"]\"/>\n", "a[v=x[y]z[,w=]]"},
        {"entities inside bracket runs", "<a v=\"[[&amp;\"]]\"/>\n", "a[v=&\"]"},
        {"text is trimmed", "<a>  hello world  </a>\n", "a(hello world)"},
        {"text is literal", "<a>x &amp; y</a>\n", "a(x &amp; y)"},
        {"cdata section", "<a>old<![CDATA[ <raw> & \"q\"]]></a>\n", "a( <raw> & \"q\")"},
        {"cdata text runs into the keyword", "<a><![CDATA[x<y]]></a>\n", "a(x<y)"},
        {"cdata ends at a run of brackets", "<a><![CDATA[ x]]]]></a>\n", "a( x]])"},
        {"cdata ends at two brackets apart from '>'", "<a><![CDATA[ x]] y]]></a>\n", "a( x)"},
        {"cdata sections back to back join", "<a><![CDATA[x]]]]><![CDATA[>y]]></a>\n", "a(x]]>y)"},
        {"cdata sections apart replace", "<a><![CDATA[ x]]> <![CDATA[ y]]></a>\n", "a( y)"},
        {"cdata after text replaces it", "<a>t<![CDATA[ y]]><![CDATA[z]]></a>\n", "a( yz)"},
        {"slash and space close", "<a><b / ><c/></a>\n", "a{b;c}"},
        {"marker without spaces is a name", "<!--comment-->\n", "!--comment--"},
        {"space before attribute", "<a b=\"1\"/>\n", "a[b=1]"},
        {"second top-level element", "<a x=\"1\"><c/></a><b y=\"2\"><d/></b>\n", "b[x=1,y=2]{c;d}"},
        {"end tag with no open element", "<a/></a>\n", "a"},
        {"cdata before the top-level element", "<![CDATA[ x]]><a/>\n", "a"},
        {"cut inside an element", "<a><b x=\"1\"><c>te", "a{b[x=1]{c(t)}}"},
        {"cut inside a value", "<a><b x=\"12345", "a{b[x=1234]}"},
        {"cut inside a comment", "<a><b/><!-- unfinished", "a{b}"},
    };
    for (const Case& c : cases) {
        cXmlDocument doc;
        EXPECT_TRUE(parseText(doc, c.input)) << c.name;
        EXPECT_EQ(dump(doc.root), c.tree) << c.name;
        expectConsistent(doc.root);
    }
}

TEST(XmlReader, ValuesAreTheSameWhateverTreeWasFreedBefore) {
    // Long values of every kind (plain, with entities, element text, a value the token steps read),
    // read after trees with longer, shorter and equal values were freed on this thread.
    const std::string first =
        "<a p=\"a plain value of some length\" e=\"x &amp; y &quot;quoted&quot; and more\">"
        "text that is long enough<b q = \"read by the token steps, long\"/></a>";
    const std::string expected =
        "a[p=a plain value of some length,e=x & y \"quoted\" and more]"
        "(text that is long enough){b[q=read by the token steps, long]}";
    // The first entry equals the text under test, so values of equal length are freed before it is
    // read; the others hold longer and shorter ones. A leftover length or byte from a freed value
    // would show up in the dump.
    const std::string others[] = {
        first,
        "<z v=\"0123456789abcdefghij0123456789abcdefghij0123456789\" w=\"sixteen bytes ab\">another text, "
        "longer than any of the values before it<y u=\"&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;\"/></z>",
        "<s t=\"short\">just over 16 b<r k=\"seventeen bytes a\" m=\"eighteen bytes abc\"/></s>",
    };
    for (const std::string& before : others) {
        SCOPED_TRACE(before);
        {
            // The inner block destroys this document before the next one is parsed, which is what
            // makes its memory available for reuse.
            cXmlDocument freed;
            ASSERT_TRUE(parseText(freed, before));
        }
        // The first round reads after the tree from others was freed, the second after a tree of
        // the very same content was freed by the first round.
        for (int again = 0; again < 2; ++again) {
            cXmlDocument doc;
            ASSERT_TRUE(parseText(doc, first));
            EXPECT_EQ(dump(doc.root), expected);
        }
    }
}

TEST(XmlReader, ErrorsAreLoggedAndLeaveAnEmptyRoot) {
    struct Case {
        std::string input;
        // The complete log text, compared for equality, so it includes the two line feeds at the
        // end and rules out additional messages.
        std::string message;
    } cases[] = {
        {"<a><b/>tail</a>", "XmlError::Open tag waiting, but found :tail\n\n"},
        {"<a/> x <b/>", "XmlError::Open tag waiting, but found :x\n\n"},
        {"<a b></a>", "Xml::Expected '=' but found >\n\n"},
        {"<a/b></a>", "Xml::Missed close branch in node a\n\n"},
        {"<a><b></a></b>", "Xml::Close tag of node b expected, but found a\n\n"},
        {"<a><bb></b></a>", "Xml::Close tag of node bb expected, but found b\n\n"},
        // A line feed does not end a name: "a\nb" is the element's name and '=' an attribute's.
        {"<a\nb=\"1\"/>\n", "Xml::Expected '=' but found \"\n\n"},
    };
    // The document starts with a child, an attribute and text of its own, to show what a failed
    // parse removes. In <a><b/>tail</a> the element b has already been read when the error comes,
    // and it must be gone as well.
    for (const Case& c : cases) {
        cXmlDocument doc("config");
        doc.root.value = "kept";
        doc.root.addChild(N("old"));
        doc.root.addAttribute(N("old"));
        QuietLogCapture log;
        EXPECT_FALSE(parseText(doc, c.input)) << c.input;
        EXPECT_EQ(log.text(), c.message) << c.input;
        // The root falls back to the name given to the constructor, not to the tag a that was
        // read, and loses its children and attributes. Its text is left alone, so a caller that
        // reuses a document after a failure still finds the old value.
        EXPECT_EQ(dump(doc.root), "config(kept)") << c.input;
    }
}

TEST(XmlReader, EveryPrefixOfADocumentReadsWithoutError) {
    // The end of the input is never an error, wherever it falls; under the sanitizers this also
    // shows that no step reads past the bytes given.
    const std::string text =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><root a=\"1\" b=\"[[x\"y]]&amp;&#xD;\">"
        "<child name=\"c1\"><leaf/></child><child><![CDATA[ raw ] ]]></child>"
        "<open><deeper k=\"v\">text</deeper></root>";
    // The bound is inclusive, so the loop covers the empty input as well as the whole text. That
    // text ends with </root> while <open> is still open, and even so no length may produce an
    // error.
    for (size_t n = 0; n <= text.size(); ++n) {
        const std::string prefix = text.substr(0, n);
        // Exactly sized heap copy, so a read past the end is caught.
        cMemoryStream stream(prefix.size());
        // The bytes are placed directly in the stream's buffer and not through write, so no rewind
        // is needed before parsing. For n = 0 there is nothing to copy, and memcpy must not be
        // given a null pointer even for a length of zero.
        if (n) std::memcpy(stream.data(), prefix.data(), n);
        cXmlDocument doc;
        QuietLogCapture log;
        EXPECT_TRUE(doc.parse(stream)) << n;
        // At most the warning about an unfinished end, never an error.
        EXPECT_LE(log.entries.size(), 1u) << n << ": " << log.text();
        // The reader's error texts contain either XmlError or Xml::, so both are searched for. The
        // warnings about an unfinished end contain neither, which lets one of them through.
        EXPECT_EQ(log.text().find("XmlError"), std::string::npos) << n << ": " << log.text();
        EXPECT_EQ(log.text().find("Xml::"), std::string::npos) << n << ": " << log.text();
    }
}

TEST(XmlReader, WarnsWhenTheInputEndsInsideACommentOrAnElement) {
    // The tree is what the reader has always made of such input; the warning tells why.
    const std::string comment = "ends inside a comment";
    // Whether a byte follows the last '>' matters for a start tag: <a><b> gives only a with 1
    // element open, while the same text with a line feed gives a{b} with 2 open. An end tag or a
    // closed empty element needs no such byte.
    struct Case {
        const char* name;
        std::string input;
        std::string tree;
        std::string warning;  // empty: no warning
    } cases[] = {
        // Complete documents, whether or not bytes follow the last '>'.
        {"empty element", "<a/>", "a", ""},
        {"empty element and line feed", "<a/>\n", "a", ""},
        {"empty element and blanks", "<a/>\r\n\r\n", "a", ""},
        {"end tag", "<a></a>", "a", ""},
        {"text", "<a>text</a>", "a(text)", ""},
        {"nested", "<a>\n\t<b k=\"1\"/>\n\t<c></c>\n</a>", "a{b[k=1];c}", ""},
        {"closing slash and space", "<a><b / ></a >", "a{b}", ""},
        {"comment last", "<a/>\n<!-- note -->", "a", ""},
        {"comment last and line feed", "<a/>\n<!-- note -->\n", "a", ""},
        {"declaration and document type", "<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<a/>", "a", ""},
        {"cdata last", "<a><![CDATA[ x]]></a>", "a( x)", ""},
        {"empty input", "", "<none>", ""},
        // A last word that runs into "--" never closes the comment.
        {"comment swallows the rest", "<a><b/><!-- last word-->\n<c/></a>\n", "a{b}", comment},
        {"comment swallows the file", "<!-- header word-->\n<a><b/></a>\n", "<none>", comment},
        {"comment after the element", "<a/>\n<!-- trailing word-->", "a", comment},
        {"comment cut off", "<a/><!-- note", "a", comment},
        {"comment keyword last", "<a/><!-- ", "a", comment},
        // Elements left open.
        {"start tags only", "<a><b>\n", "a{b}", "ends with 2 element(s) still open, the innermost <b>"},
        {"start tag cut", "<a><b>", "a", "ends with 1 element(s) still open, the innermost <a>"},
        {"cut in a tag", "<a><b x=\"1\"", "a{b[x=1]}", "ends with 2 element(s) still open, the innermost <b>"},
        {"cut in a value", "<a><b x=\"12", "a{b[x=1]}", "ends with 2 element(s) still open, the innermost <b>"},
        {"cut in text", "<a>text", "a(tex)", "ends with 1 element(s) still open, the innermost <a>"},
        {"end tag of the inner only", "<a><b></b>", "a{b}", "ends with 1 element(s) still open, the innermost <a>"},
        {"cut after a slash", "<a><b/ ", "a{b}", "ends with 2 element(s) still open, the innermost <b>"},
        {"cut in cdata", "<a><![CDATA[ x]", "a( x)", "ends with 1 element(s) still open, the innermost <a>"},
        {"new element last", "<a></a><b", "a", ""},
    };
    for (const Case& c : cases) {
        cXmlDocument doc;
        QuietLogCapture log;
        EXPECT_TRUE(parseText(doc, c.input, "scenes/intro.xml")) << c.name;
        EXPECT_EQ(dump(doc.root), c.tree) << c.name;
        if (c.warning.empty()) {
            EXPECT_TRUE(log.entries.empty()) << c.name << ": " << log.text();
            continue;
        }
        // Besides the warning about the end, only warnings about a comment's end passed over.
        EXPECT_EQ(log.count("scenes/intro.xml " + c.warning), 1u) << c.name << ": " << log.text();
        // A comment can cause two entries: "<!-- last word-->" followed by more text logs the end
        // mark that was passed over and then the end of the input inside the comment, so 1 + 1 =
        // 2. A comment that is simply cut off logs only the latter.
        EXPECT_EQ(log.entries.size(), 1 + log.count("\"-->\" without a blank")) << c.name << ": " << log.text();
    }

    // Without a name the message still says what ended.
    cXmlDocument doc;
    QuietLogCapture log;
    EXPECT_TRUE(parseText(doc, "<a><b>\n"));
    EXPECT_NE(log.text().find("XML text ends with 2 element(s) still open"), std::string::npos) << log.text();
}

TEST(XmlReader, MistakesThatReshapeTheTreeAreWarnedWithFileAndLine) {
    // The tree stays what the reader has always made of such text; the warning names the file and
    // the line of the mistake.
    struct Case {
        const char* name;
        std::string input;
        // The tree shows how far a mistake reaches. In <b x='1' y="2" z="3"/> the reader skips to
        // the next double quote, so x receives 2, y disappears as an attribute, and z is read
        // normally again: b[x=2,z=3].
        std::string tree;
        std::vector<std::string> warnings;  // each must be in its own entry, in this order
    } cases[] = {
        {"comment end without its blank hides the next element",
         "<a>\n<!-- fonts-->\n<fonts/>\n<!-- cursor -->\n<cursor/>\n</a>\n", "a{cursor}",
         {"data/config.xml line 2: \"-->\" without a blank before it does not end the comment begun on line 2"}},
        {"comment end without its blank on a later line", "<a>\n<!-- one\n two-->\n<b/>\n</a>\n<!-- x -->\n", "a",
         {"data/config.xml line 3: \"-->\" without a blank before it does not end the comment begun on line 2",
          "data/config.xml ends with 1 element(s) still open"}},
        // ... and, being left open, fails the parse at the parent's end tag.
        {"comment without blanks is an element", "<a>\n\t<b/>\n\t<!--c-->\n</a>\n", "default",
         {"data/config.xml line 3: <!--c--> is read as an element",
          "data/config.xml: Xml::Close tag of node !--c-- expected, but found a"}},
        {"comment without a blank after its start", "<a>\n<!--\n-->\n<b/>\n", "a{!--\n--{b}}",
         {"data/config.xml line 2: <!--\\x0A--> is read as an element", "ends with 2 element(s) still open"}},
        {"single-quoted value takes the next quoted one", "<a>\n<b x='1' y=\"2\" z=\"3\"/>\n</a>\n", "a{b[x=2,z=3]}",
         {"data/config.xml line 2: the value of x does not start with a double quote"}},
        {"unquoted value", "<a x=1 y=\"2\"/>", "a[x=2]",
         {"data/config.xml line 1: the value of x does not start with a double quote"}},
        {"two mistakes", "<a>\n<b x='1'\n y=\"2\"/>\n<!-- c-->\n<c/>\n<!-- -->\n</a>", "a{b[x=2]}",
         {"line 2: the value of x", "line 4: \"-->\" without a blank"}},
        // Right as they are: no warning.
        {"blank comments", "<a>\n<!-- a -- b -->\n<!-- \n -->\n<b v=\" '1' \" w = \"2\"/>\n</a>", "a{b[v= '1' ,w=2]}", {}},
        {"dashes inside a comment", "<!-- a--b --> <a/>", "a", {}},
    };
    for (const Case& c : cases) {
        cXmlDocument doc;
        QuietLogCapture log;
        // The tree "default" doubles as the mark of a case that must fail, because a document
        // built without a name returns to that root tag after an error. No successful case may
        // therefore use default as its element name.
        EXPECT_EQ(parseText(doc, c.input, "data/config.xml"), c.tree != "default") << c.name;
        EXPECT_EQ(dump(doc.root), c.tree) << c.name;
        // This check has to stop the test when the counts differ, since the loop below uses the
        // index of an expected warning to read the log entries.
        ASSERT_EQ(log.entries.size(), c.warnings.size()) << c.name << ": " << log.text();
        for (size_t i = 0; i < c.warnings.size(); ++i)
            EXPECT_NE(log.entries[i].find(c.warnings[i]), std::string::npos) << c.name << ": " << log.text();
    }

    // A comment that reaches the end of the text says both what it passed over and where it ended.
    cXmlDocument doc;
    QuietLogCapture log;
    EXPECT_TRUE(parseText(doc, "<a/>\n<!-- trailing-->", "data/config.xml"));
    EXPECT_TRUE(log.contains("data/config.xml line 2: \"-->\" without a blank")) << log.text();
    EXPECT_TRUE(log.contains("data/config.xml ends inside a comment")) << log.text();

    // Many mistakes in one file log a bounded number of lines.
    std::string many = "<a>";
    // Each of the 500 lines holds one single-quoted value and would log one warning. The limit of
    // 12 entries below includes the closing note that further mistakes are not listed.
    for (int i = 0; i < 500; ++i) many += "<b x='1' y=\"2\"/>\n";
    many += "</a>";
    cXmlDocument crowded;
    QuietLogCapture crowdedLog;
    parseText(crowded, many, "data/config.xml");
    EXPECT_LE(crowdedLog.entries.size(), 12u);
    EXPECT_TRUE(crowdedLog.contains("data/config.xml: more mistakes are not listed")) << crowdedLog.text();
}

TEST(XmlReader, ErrorsNameTheSourceAndEscapeUnprintableBytes) {
    struct Case {
        std::string input;
        // The start of the message after the source name; empty means that the input must parse.
        // Control bytes and broken UTF-8 are expected as \x escapes, while a complete sequence
        // such as \xC3\xA9 stays as it is. The lone \xE2\x82 lacks its third byte and is escaped.
        std::string message;
    } cases[] = {
        {"<a><b/>\x01\x1b[2Jtail</a>", "XmlError::Open tag waiting, but found :\\x01\\x1B[2Jtail"},
        {"<a><b/>caf\xC3\xA9 \xC3(</a>", "XmlError::Open tag waiting, but found :caf\xC3\xA9"},
        {"<a>\x7f/b></a>", ""},
        {"<a\tb\nc/d></a>", "Xml::Missed close branch in node a\\x09b\\x0Ac"},
        {"<a \xFF\xFE></a>", "Xml::Expected '=' but found >"},
        {"<a></\xE2\x82>\n", "Xml::Close tag of node a expected, but found \\xE2\\x82"},
    };
    for (const Case& c : cases) {
        cXmlDocument doc;
        QuietLogCapture log;
        const bool ok = parseText(doc, c.input, "dialog\x07ues.xml");
        if (c.message.empty()) {
            EXPECT_TRUE(ok) << c.input;
            continue;
        }
        EXPECT_FALSE(ok) << c.input;
        ASSERT_EQ(log.entries.size(), 1u) << log.text();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The source name goes through the same escaping: its byte 0x07 must appear as the
        // four characters \x07.
        EXPECT_EQ(log.entries[0].rfind("dialog\\x07ues.xml: " + c.message, 0), 0u) << log.text();
        // The cast to unsigned matters where char is signed, as the bytes of a valid UTF-8
        // character would otherwise be negative and fail the comparison. Line feeds are exempt
        // because the messages themselves end with them.
        for (const char ch : log.entries[0])
            EXPECT_TRUE(static_cast<u8>(ch) >= 0x20 || ch == '\n') << "raw control byte in " << log.text();
    }
}

TEST(XmlReader, UnbalancedAndMalformedInputFailsSafely) {
    // These inputs have no fixed outcome. The one with a NUL inside passes its length of 8
    // explicitly, since the string would otherwise end after "<a ".
    const std::string inputs[] = {
        "</a>",          "<a></a></a></a>", "<<<<",   ">>>>",       "<a b=>",   "<a b=\"",
        "<a b=\"[[\"/>", "<a><![CDATA[",    "<a b c d e>", "<a/ b>", "=\"\"=",   std::string("<a \0 b/>", 8),
        "</>\n",        "<a></>\n",
    };
    for (const std::string& input : inputs) {
        cXmlDocument doc;
        QuietLogCapture log;
        const bool ok = parseText(doc, input);
        // Either result is accepted, but a failure must log exactly one entry and leave no
        // children behind. The links of the tree are checked in both cases.
        if (!ok) {
            EXPECT_EQ(log.entries.size(), 1u) << input;
            EXPECT_EQ(doc.root.firstChild, nullptr) << input;
        }
        expectConsistent(doc.root);
    }
}

TEST(XmlReader, ReadsFromStreamsThatNeverReportTheirEnd) {
    TempFolder dir;
    const std::string path = dir / "doc.xml";
    {
        // The enclosing block closes the file before it is opened for reading, so the content is
        // complete by then and the open without sharing is over.
        cFileStream file(path, cFile::kCreateAlways, cFile::kWrite, 0);
        const std::string text = "<a k=\"v\"><b/></a>\n";
        file.write(text.data(), static_cast<u32>(text.size()));
    }
    cFileStream file(path, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    cXmlDocument fromStream(file);
    EXPECT_EQ(dump(fromStream.root), "a[k=v]{b}");

    // The first stream has been read to its end, so the second parse needs a fresh one. Both are
    // open at the same time, which the read sharing given to each permits.
    cFileStream again(path, cFile::kOpenExisting, cFile::kRead, cFile::kShareRead);
    cXmlDocument direct;
    EXPECT_TRUE(direct.parse(again));  // read until the first empty read, not forever
    EXPECT_EQ(dump(direct.root), "a[k=v]{b}");

    cXmlDocument fromFile;
    EXPECT_TRUE(fromFile.loadFromFile(path));
    EXPECT_EQ(dump(fromFile.root), "a[k=v]{b}");
    EXPECT_FALSE(fromFile.loadFromFile(dir / "missing.xml"));
}

TEST(XmlReader, DocumentRootNamesAndReset) {
    cXmlDocument plain;
    EXPECT_EQ(plain.root.tag.toString(), "default");
    cMemoryStream bad = bytesOf("<a/b></a>");
    QuietLogCapture log;
    // A constructor has no result to return, so a failed read shows only in the log and in a root
    // that carries the default name.
    cXmlDocument failed(bad);
    EXPECT_EQ(dump(failed.root), "default");
    failed.reset("config");
    EXPECT_EQ(dump(failed.root), "config");
}

// ---- the writer ----

TEST(XmlWriter, WritesTheFixedLayout) {
    // The rows fix the layout byte for byte: one tab per level, text on the same line as its tags
    // when there are no children, and no line feed after the last end tag. An element with neither
    // text nor children is written as <root/>.
    cXmlDocument doc("config");
    doc.root.addChild(N("lang"))->addAttribute(N("value"))->value = "en";
    doc.root.addChild(N("video.width"))->addAttribute(N("value"))->value = "1024";
    cXmlNode* text = doc.root.addChild(N("note"));
    text->value = "x";
    cXmlNode* nested = doc.root.addChild(N("group"));
    nested->addChild(N("item"))->addAttribute(N("n"))->value = "1";
    EXPECT_EQ(saved(doc),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<config>\n"
              "\t<lang value=\"en\"/>\n"
              "\t<video.width value=\"1024\"/>\n"
              "\t<note>x</note>\n"
              "\t<group>\n"
              "\t\t<item n=\"1\"/>\n"
              "\t</group>\n"
              "</config>");

    cXmlDocument empty("root");
    EXPECT_EQ(saved(empty), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root/>");
}

TEST(XmlWriter, AwkwardValuesSurviveARoundTrip) {
    // Each value goes into an attribute, into the text of an element without children and into
    // the text of an element with a child; save -> load gives it back and a second save is the same.
    const std::vector<std::string> values = {
        "plain", "a\"b", "x & y", "<tag>", "a<b", "&amp;", "&lt;", "&#xD;", "[[q]]", "[[[", "a]]b", "a]]>b", "]]>",
        "[x]", "[", "]", "]]", "]]]", "x]", "[[]", "a[[b]]c", "C:\\Games\\Save", "line\r\nnext", "\"[[\"",
        "&quot;[[&", "[[ ]] [[", "", " lead", "trail ", "  both  ", "\t\n", " ", "\x01ctl\x7f", "<![CDATA[x]]>",
        "<!-- c -->", "</a>", "x]]]]y <", std::string("nul\0mid", 7), std::string("\0", 1), "caf\xC3\xA9 <\xFF>",
        "a\nb", " ]", "]] ", "<![CDATA[", "!--", "/>", "=\"", "\xEF\xBB\xBF<",
    };
    cXmlDocument doc("config");
    // One item per value, in list order, so that the loop after loading can pair the n-th item
    // with the n-th value. The holder's child matters because line breaks and tabs written around
    // a child must not become part of the holder's text.
    for (const std::string& v : values) {
        cXmlNode* item = doc.root.addChild(N("item"));
        item->addAttribute(N("value"))->value = v;
        item->addChild(N("text"))->value = v;
        cXmlNode* holder = item->addChild(N("holder"));
        holder->value = v;
        holder->addChild(N("child"))->addAttribute(N("k"))->value = v;
    }
    const std::string first = saved(doc);

    cXmlDocument back;
    QuietLogCapture log;
    ASSERT_TRUE(parseText(back, first)) << log.text();
    // Values that look like comments, end tags or quotes must be written so that the reader does
    // not even warn about them; a matching tree alone would not show that.
    EXPECT_TRUE(log.entries.empty()) << log.text();
    EXPECT_EQ(dump(back.root), dump(doc.root));
    size_t i = 0;
    for (const cXmlNode* n = back.root.firstChild; n && i < values.size(); n = n->next, ++i) {
        const std::string& v = values[i];
        // The fallback <missing> occurs in no value, so an attribute lost on the way cannot be
        // mistaken for the empty value in the list.
        EXPECT_EQ(getXmlAttribute(n, N("value"), "<missing>"), v) << i;
        ASSERT_NE(n->findChild(N("text")), nullptr) << i;
        EXPECT_EQ(n->findChild(N("text"))->value, v) << i;
        const cXmlNode* holder = n->findChild(N("holder"));
        ASSERT_NE(holder, nullptr) << i;
        EXPECT_EQ(holder->value, v) << i;
        EXPECT_EQ(getXmlAttribute(holder->findChild(N("child")), N("k"), "<missing>"), v) << i;
    }
    EXPECT_EQ(i, values.size());
    EXPECT_EQ(saved(back), first);

    // Text that reads back as it is keeps the plain layout.
    cXmlDocument plain("r");
    // Text is read literally, so ampersands, quotes and ]]> need no protection as long as the text
    // has no '<' and no blanks at its ends.
    plain.root.addChild(N("t"))->value = "x & y]]> \"q\"";
    EXPECT_EQ(saved(plain), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n\t<t>x & y]]> \"q\"</t>\n</r>");
    // Outer blanks would be trimmed and '<' would start a tag, so a CDATA section is needed. As
    // the reader ends a section at two brackets, the writer splits after them: the first section
    // holds " a<b]]", the second "c ", and adjacent sections are joined on reading.
    plain.root.firstChild->value = " a<b]]c ";
    EXPECT_EQ(saved(plain),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n\t<t><![CDATA[ a<b]]]]><![CDATA[c ]]></t>\n</r>");
}

TEST(XmlWriter, ReportsFailedWrites) {
    cXmlDocument doc("config");
    doc.root.addChild(N("lang"))->addAttribute(N("value"))->value = "en";
    // The full output is 77 bytes: 39 for the declaration line, 9 for <config>, 20 for the lang
    // line and 9 for the end tag. The limits thus stop the writer before the first byte, in the
    // declaration, inside <config> and inside the lang line.
    for (u32 room : {0u, 10u, 45u, 60u}) {
        ShortStream out(room);
        EXPECT_FALSE(doc.save(out)) << room;
    }

    TempFolder dir;
    const std::string path = dir / "config.xml";
    EXPECT_TRUE(doc.saveToFile(path));
    cXmlDocument back;
    ASSERT_TRUE(back.loadFromFile(path));
    EXPECT_EQ(dump(back.root), "config{lang[value=en]}");
    EXPECT_FALSE(doc.saveToFile(dir / "no-such-folder/config.xml"));
    EXPECT_TRUE(back.loadFromFile(path)) << "a failed save leaves the old file";
}

TEST(XmlWriter, SaveReplacesWhatTheStreamHeld) {
    // The stream holds 500 bytes and stands at its end. The saved document has 43 bytes, so the
    // comparison fails if save appends, which would give 543, or overwrites the start without
    // cutting off the rest.
    cMemoryStream out = bytesOf(std::string(500, 'z'));
    out.seek(0, cStream::kEnd);
    cXmlDocument doc("r");
    ASSERT_TRUE(doc.save(out));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), out.size()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r/>");
}

TEST(XmlNode, NodesMayBeFreedOnAnotherThreadThanTheirMaker) {
    // Loader threads build trees that the main thread destroys, and the reverse.
    for (int round = 0; round < 4; ++round) {
        // Filled by one thread and read by others without a lock. That is sound only because each
        // thread is joined before the next step begins, so no two of them ever touch the list or
        // the nodes at the same time.
        std::vector<cXmlDocument*> made;
        std::thread maker([&made] {
            for (int i = 0; i < 8; ++i) {
                auto* doc = new cXmlDocument("doc");
                // Each call reuses the single a and adds another b with one attribute, so a
                // document ends up with 500 b nodes below one a.
                for (int j = 0; j < 500; ++j) doc->root.addByPath("a\\b")->addAttribute(N("k"))->value = "v";
                made.push_back(doc);
            }
        });
        maker.join();
        auto* local = new cXmlDocument("local");
        for (int j = 0; j < 700; ++j) local->root.addChild(N("c"));
        // Frees nodes made by the maker thread, which has already ended, together with those made
        // by the main thread, so both directions are covered in each round.
        std::thread freer([&made, local] {
            for (cXmlDocument* doc : made) delete doc;
            delete local;
        });
        freer.join();
        cXmlDocument after("after");
        // Allocates many nodes on the main thread after others were freed elsewhere. Memory handed
        // out twice or still linked to a freed tree would be likely to upset the child list that
        // is counted next.
        for (int j = 0; j < 2000; ++j) after.root.addChild(N("d"))->value = "x";
        EXPECT_EQ(after.root.childCount(), 2000u);
    }
}
