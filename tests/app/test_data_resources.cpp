// Tests of the data resources "xml", "ini" and "data_accessor", loaded from a folder and from a pack.
#include "app/cDataResource.h"
#include "app/cResourcesContainer.h"
#include "support/ResourceTestKit.h"

namespace {

// Takes the length from the stream, so bytes after a NUL are compared too.
std::string bytesOf(const cMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.data()), stream.size());
}

class DataResourcesTest : public MountingTest {
protected:
    // The creators are registered before a test body mounts its content, so the manager already
    // knows the three types when it meets the files.
    void SetUp() override { registerDataResourceCreators(*cResourceManager::instance()); }
};

const char* const kConfigXml = "<config title=\"Velmor\"><font name=\"main\"/><texts name=\"english\"/></config>";
const char* const kTuningIni = "[match3]\nspeed = 2\n; comment\n[cards]\npairs=8\n";
// The explicit length of 12 keeps the NUL after "cur"; without it the string would end at three
// bytes.
const std::string kRawBytes("cur\0\x01\x02\xFF tail", 12);

}  // namespace

TEST_F(DataResourcesTest, ResourcesOfTheThreeTypesLoadFromAFolderAndFromItsPack) {
    ContentFolder content("data_res_folder");
    ContentFolder out("data_res_out");
    // Resources are looked up by the bare file name in lower case: "Config.XML" is found as
    // "config" and "sub/minigames.ini" as "minigames", with folder and extension left out.
    content.write("Config.XML", kConfigXml);
    content.write("sub/minigames.ini", kTuningIni);
    content.write("cursor.dat", kRawBytes);
    ASSERT_TRUE(mount(content.path()));
    // The pack goes to a second folder, so it never lies among the files being packed.
    const std::string packPath = out.path("data_res.rpfe");
    ASSERT_TRUE(cResourceManager::instance()->writePackFile(content.path(), packPath));

    // Runs once per source with the same expectations. A failed ASSERT leaves only the lambda, so
    // the trace tells which pass it was. The handles end with each call, which releases their
    // references before the folder is unmounted.
    auto check = [&](const std::string& where) {
        SCOPED_TRACE(where);
        cResourceHandle<cXmlResource> config;
        config.acquire(NameId("config"));
        ASSERT_TRUE(config);
        EXPECT_EQ(config->typeId(), NameId("xml"));
        ASSERT_NE(config->document(), nullptr);
        const cXmlNode& root = config->document()->root;
        EXPECT_EQ(root.tag, NameId("config"));
        EXPECT_EQ(getXmlAttribute(&root, NameId("title"), ""), "Velmor");
        EXPECT_EQ(root.childCount(), 2u);

        cResourceHandle<cIniResource> tuning;
        tuning.acquire(NameId("minigames"));
        ASSERT_TRUE(tuning);
        EXPECT_EQ(tuning->typeId(), NameId("ini"));
        ASSERT_NE(tuning->tokens(), nullptr);
        EXPECT_EQ(tuning->tokens()->errorCode, cIniTokenizer::kNoError);
        // Section names, keys and values arrive as separate tokens with the spaces around '='
        // removed, so "speed = 2" and "pairs=8" give the same pattern. Comment tokens are skipped.
        std::vector<std::string> texts;
        for (const auto& token : tuning->tokens()->tokens)
            if (token.type != cIniTokenizer::kComment) texts.push_back(token.text);
        EXPECT_EQ(texts, (std::vector<std::string>{"match3", "speed", "2", "cards", "pairs", "8"}));

        cDataResource* raw = cDataResource::find(NameId("cursor"));
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(raw->typeId(), NameId("data_accessor"));
        cMemoryStream bytes;
        EXPECT_TRUE(cDataResource::readByName(NameId("cursor"), bytes));
        EXPECT_EQ(bytesOf(bytes), kRawBytes);
        EXPECT_EQ(raw->refCount(), 0);  // read without a reference
    };
    check("folder");

    // The pack stores each file's bytes unchanged.
    cResourceManager::instance()->removeContainer(content.path());
    // With the folder gone the name is unknown, so what is found after the next mount must come
    // from the pack.
    EXPECT_EQ(cXmlResource::find(NameId("config")), nullptr);
    ASSERT_TRUE(mount(packPath));
    ASSERT_TRUE(cResourceManager::instance()->findContainer(packPath)->isPack());
    check("pack");
    for (auto [name, expected] : {std::pair{"config", std::string(kConfigXml)}, std::pair{"minigames", std::string(kTuningIni)}}) {
        // Each find() looks among its own type: "config" is met here, "minigames" by the INI
        // lookup after it.
        cResource* resource = cXmlResource::find(NameId(name));
        if (!resource) resource = cIniResource::find(NameId(name));
        ASSERT_NE(resource, nullptr);
        cMemoryStream stored;
        // Reads the stored bytes without parsing, so even the INI comment must come back.
        resource->readInto(stored);
        EXPECT_EQ(bytesOf(stored), expected) << name;
    }
}

TEST_F(DataResourcesTest, ReleasingTheLastReferenceDropsTheDocumentAndTheNextOneParsesAgain) {
    ContentFolder content("data_res_reload");
    content.write("dialogs.xml", "<dialogs><line/></dialogs>");
    ASSERT_TRUE(mount(content.path()));
    cXmlResource* dialogs = cXmlResource::find(NameId("dialogs"));
    ASSERT_NE(dialogs, nullptr);
    // Finding a resource does not load it; the document appears with the first reference.
    EXPECT_EQ(dialogs->document(), nullptr);
    {
        // The inner block ends the only reference. The resource object itself stays mounted, so
        // the plain pointer can still be asked afterwards and shows a null document.
        cResourceHandle<cXmlResource> handle;
        handle.acquire(NameId("dialogs"));
        ASSERT_NE(dialogs->document(), nullptr);
        EXPECT_EQ(dialogs->document()->root.childCount(), 1u);
    }
    EXPECT_EQ(dialogs->document(), nullptr);

    content.write("dialogs.xml", "<dialogs><line/><line/><line/></dialogs>");
    cResourceHandle<cXmlResource> handle;
    handle.acquire(NameId("dialogs"));
    ASSERT_NE(dialogs->document(), nullptr);
    // Three children instead of one prove that the changed file was read again and no old document
    // was reused.
    EXPECT_EQ(dialogs->document()->root.childCount(), 3u);
}

TEST_F(DataResourcesTest, BadAndEmptyFilesLoadAsTheReadersExpect) {
    ContentFolder content("data_res_bad");
    // Files of different types may share a name: "broken" and "empty" each stand for several
    // resources, told apart by the type asked for.
    content.write("broken.xml", "<guide><page title/></guide>");
    content.write("broken.ini", "[s]\nkey word=1\n");
    content.write("empty.xml", "");
    content.write("empty.ini", "");
    content.write("empty.dat", "");
    ResourceLogCapture log;
    ASSERT_TRUE(mount(content.path()));

    // Text that does not parse still gives a document: root "default", no children, error logged.
    cResourceHandle<cXmlResource> broken;
    broken.acquire(NameId("broken"));
    ASSERT_TRUE(broken);
    ASSERT_NE(broken->document(), nullptr);
    EXPECT_EQ(broken->document()->root.tag, NameId("default"));
    EXPECT_EQ(broken->document()->root.firstChild, nullptr);
    // The message names the file, so that the author knows which one to mend.
    EXPECT_TRUE(log.contains("broken.xml: Xml::Expected '=' but found"));

    // An INI syntax error fails the load but leaves the tokenizer with its error for the reader.
    cIniResource* ini = cIniResource::find(NameId("broken"));
    ASSERT_NE(ini, nullptr);
    // Loaded directly and without a reference, so no handle will release it and the test calls
    // unload() itself.
    EXPECT_FALSE(ini->load());
    ASSERT_NE(ini->tokens(), nullptr);
    EXPECT_TRUE(ini->tokens()->errorCode == 1 || ini->tokens()->errorCode == 2);
    // The section "[s]" before the error is well formed, yet no token of it is left: a failed
    // parse gives no partial result.
    EXPECT_TRUE(ini->tokens()->tokens.empty());
    EXPECT_FALSE(ini->tokens()->errorMessage.empty());
    ini->unload();
    EXPECT_EQ(ini->tokens(), nullptr);

    // Empty files: the load fails, the payload stays null and the reference still counts.
    cResourceHandle<cXmlResource> emptyXml;
    emptyXml.acquire(NameId("empty"));
    // A valid handle says that the resource exists, not that it loaded. Users must check
    // document() for null as well.
    ASSERT_TRUE(emptyXml);
    EXPECT_EQ(emptyXml->refCount(), 1);
    EXPECT_EQ(emptyXml->document(), nullptr);
    cIniResource* emptyIni = cIniResource::find(NameId("empty"));
    ASSERT_NE(emptyIni, nullptr);
    EXPECT_FALSE(emptyIni->load());
    EXPECT_EQ(emptyIni->tokens(), nullptr);

    cMemoryStream out;
    // Old content goes in first, so a size of 0 after the failed read shows that the stream was
    // emptied and not merely left alone.
    out.write("old", 3);
    EXPECT_FALSE(cDataResource::readByName(NameId("empty"), out));
    EXPECT_EQ(out.size(), 0u);
    out.write("old", 3);
    EXPECT_FALSE(cDataResource::readByName(NameId("no_such_data"), out));
}

TEST_F(DataResourcesTest, ReadByNameGivesExactlyThePackEntrysBytes) {
    ContentFolder content("data_res_entries");
    ContentFolder out("data_res_entries_out");
    // Neighbouring entries on both sides, so a read that strays shows in the bytes.
    std::string big(5000, '\0');
    // The pattern repeats only every 256 bytes, starting 1, 14, 27, so a read shifted by a few
    // bytes cannot match. It also contains zeros, the first at index 59 (59 * 13 + 1 = 768).
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 13 + 1);
    content.write("a_before.dat", "AAAA");
    content.write("middle.dat", big);
    content.write("z_after.dat", "ZZZZ");
    ASSERT_TRUE(mount(content.path()));
    const std::string packPath = out.path("entries.rpfe");
    ASSERT_TRUE(cResourceManager::instance()->writePackFile(content.path(), packPath));
    cResourceManager::instance()->removeContainer(content.path());
    ASSERT_TRUE(mount(packPath));

    cMemoryStream bytes;
    // The same stream is used again without clearing. A read that appended would give 10000 bytes
    // in the second pass, and the four bytes of "z_after" would follow the old content.
    for (int pass = 0; pass < 2; ++pass) {  // read afresh each time
        EXPECT_TRUE(cDataResource::readByName(NameId("middle"), bytes));
        EXPECT_EQ(bytesOf(bytes), big);
    }
    EXPECT_TRUE(cDataResource::readByName(NameId("z_after"), bytes));
    EXPECT_EQ(bytesOf(bytes), "ZZZZ");
}
