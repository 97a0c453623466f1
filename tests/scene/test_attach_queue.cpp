// The attach queue when a queued object's parent goes before the hand-over: the object is deleted
// with its handler left uncalled, and nothing touches the freed parent (run under the sanitizers);
// the configuration's low-quality key and the zoomer's factory key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/cConfig.h"
#include "core/FileSystem.h"
#include "scene/cCameraObject.h"
#include "scene/cGameScene.h"
#include "scene/cZoomer.h"
#include "support/SceneTestKit.h"
#include "support/TempFolder.h"

namespace {

std::vector<std::string> g_log;

// Records its own deletion.
class cTracked : public cGameObject {
public:
    cTracked(const std::string& name, cGameObject* parent) : cGameObject(NameId(name), parent), m_text(name) {}
    ~cTracked() override { g_log.push_back("deleted " + m_text); }

private:
    std::string m_text;
};

// Handler of a hand-over: records the object and, when told, deletes another object.
struct Handler {
    cGameObject* doomed = nullptr;
    void onDone(cGameObject* object) {
        g_log.push_back("attached " + object->name().toString() + " under " + object->parent()->name().toString());
        if (doomed) {
            cGameObject* d = doomed;
            doomed = nullptr;
            delete d;
        }
    }
};

class AttachQueueTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    void TearDown() override {
        scene->update(0.0f);
        for (size_t i = scene->root().children().size(); i-- > 0;) {
            cGameObject* child = scene->root().children()[i];
            if (child != scene->camera()) delete child;
        }
    }
    cSharedPtr<cDelegateBase> handler(Handler& h) { return cSharedPtr<cDelegateBase>(makeDelegate(&h, &Handler::onDone)); }

    cGameScene* scene = cGameScene::instance();
};

}  // namespace

TEST_F(AttachQueueTest, AnObjectWhoseParentWentBeforeTheHandOverIsDeleted) {
    struct Case {
        const char* name;
        // How parent "p" goes: "before" the update, deleted with its own parent "before", or by the
        // handler of an earlier entry of the same hand-over ("handler").
        const char* how;
    };
    const Case cases[] = {
        {"parent deleted before the update", "before"},
        {"parent deleted with its own parent", "grandparent"},
        {"parent deleted by an earlier handler of the same update", "handler"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        auto* grandparent = new cGameObject(NameId("gp"), &scene->root());
        cGameObject* parent = new cTracked("p", grandparent);
        Handler first, second;
        // An entry before, one under the doomed parent, one after: the others are unaffected.
        scene->queueAttach(new cTracked("early", nullptr), &scene->root(), handler(first));
        scene->queueAttach(new cTracked("orphan", nullptr), parent, handler(second));
        scene->queueAttach(new cTracked("late", nullptr), grandparent, handler(second));
        const std::string how = c.how;
        if (how == "before") delete parent;
        if (how == "grandparent") delete grandparent;
        if (how == "handler") first.doomed = parent;

        LogCapture log;
        scene->update(0.0f);
        std::vector<std::string> expected = {"attached early under root", "deleted p", "deleted orphan",
                                             "attached late under gp"};
        if (how == "before")
            expected = {"deleted p", "attached early under root", "deleted orphan", "attached late under gp"};
        if (how == "grandparent")  // "late" was queued under the grandparent, which went too
            expected = {"deleted p", "attached early under root", "deleted orphan", "deleted late"};
        EXPECT_EQ(g_log, expected);
        EXPECT_EQ(log.count("queued under a parent deleted before it joined"), how == "grandparent" ? 2u : 1u);
        EXPECT_EQ(scene->pendingAttachCount(), 0u);
        if (how != "grandparent") delete grandparent;
        delete scene->root().findChild(NameId("early"));
    }
}

TEST_F(AttachQueueTest, AParentDeletedAfterTheHandOverTakesItsChildAlong) {
    // Only queued entries are watched: once attached, the child belongs to the parent as usual.
    auto* parent = new cGameObject(NameId("p"), &scene->root());
    Handler h;
    scene->queueAttach(new cTracked("child", nullptr), parent, handler(h));
    scene->update(0.0f);
    EXPECT_EQ(g_log, (std::vector<std::string>{"attached child under p"}));
    delete parent;
    EXPECT_EQ(g_log.back(), "deleted child");
    // A later parent at the same address is not mistaken for the old one.
    auto* again = new cGameObject(NameId("p2"), &scene->root());
    scene->queueAttach(new cTracked("next", nullptr), again, handler(h));
    scene->update(0.0f);
    EXPECT_EQ(g_log.back(), "attached next under p2");
}

TEST_F(AttachQueueTest, AnObjectDeletedBeforeItsHandOverIsForgotten) {
    // The boards and the diary re-parent through the queue; an object that goes in the meantime
    // (alone, with its old parent, with its new parent or by an earlier handler) is neither moved,
    // nor handed to its handler, nor deleted a second time.
    struct Case {
        const char* name;
        const char* how;
    };
    const Case cases[] = {
        {"deleted alone before the update", "alone"},
        {"deleted with its old parent", "old parent"},
        {"deleted with its new parent, which held it already", "new parent"},
        {"deleted by the handler of an earlier entry", "handler"},
        {"queued for deletion, then deleted with its old parent", "queued delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_log.clear();
        const std::string how = c.how;
        auto* oldParent = new cGameObject(NameId("old"), &scene->root());
        auto* newParent = new cGameObject(NameId("new"), &scene->root());
        // In the "new parent" case the object lives beside its new parent under one holder.
        cGameObject* holder = how == "new parent" ? newParent : oldParent;
        if (how == "new parent") newParent = new cGameObject(NameId("new_inner"), holder);
        cGameObject* moved = new cTracked("moved", holder);
        Handler first, second;
        scene->queueAttach(new cTracked("early", nullptr), &scene->root(), handler(first));
        if (how == "queued delete") scene->queueDelete(moved);
        else scene->queueAttach(moved, newParent, handler(second));
        scene->queueAttach(new cTracked("late", nullptr), &scene->root(), handler(second));
        if (how == "alone") delete moved;
        if (how == "old parent") delete oldParent;
        if (how == "new parent") delete holder;
        if (how == "queued delete") delete oldParent;
        if (how == "handler") first.doomed = moved;

        scene->update(0.0f);
        const std::vector<std::string> expected =
            how == "handler"
                ? std::vector<std::string>{"attached early under root", "deleted moved", "attached late under root"}
                : std::vector<std::string>{"deleted moved", "attached early under root", "attached late under root"};
        EXPECT_EQ(g_log, expected);
        EXPECT_EQ(scene->pendingAttachCount(), 0u);
        for (const char* name : {"early", "late", "old", "new"}) delete scene->root().findChild(NameId(name));
    }
}

TEST(SceneConfiguration, LowQualityIsTheConfigurationsKey) {
    // The game registers the binder before it builds the configuration; the file's value reaches the
    // scene, and what the scene holds at exit is written back.
    TempFolder folder;
    setAppDataFolder(folder.str() + "/");
    const std::string settings = folder / "zorvi-games/Velmor_scene";
    std::filesystem::create_directories(settings);
    cGameScene::registerConfigKeys();
    for (bool value : {true, false}) {
        SCOPED_TRACE(value);
        {
            std::ofstream out(settings + "/config.xml", std::ios::binary | std::ios::trunc);
            out << "<config><low_quality value=\"" << (value ? "true" : "false") << "\"/></config>";
        }
        cGameScene::setLowQuality(!value);
        auto config = std::make_unique<cConfig>("zorvi-games", "Velmor_scene", true, 1024, 768);
        EXPECT_EQ(cGameScene::lowQuality(), value);
        cGameScene::setLowQuality(!value);  // changed during play
        config.reset();
        std::ifstream in(settings + "/config.xml", std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(std::string("<low_quality value=\"") + (value ? "false" : "true") + "\"/>"),
                  std::string::npos)
            << text;
    }
    cConfig::setKeyBinder("low_quality", nullptr);
    cGameScene::setLowQuality(false);
}

TEST(SceneFactory, TheZoomerKeyMakesAZoomer) {
    cGameScene* scene = cGameScene::instance();
    const SceneNodeDesc desc = scenetest::fromXml(R"(<s><zoomer name="z"><object name="content"/></zoomer></s>)");
    auto* holder = new cGameObject(NameId("holder"), &scene->root());
    holder->initFromDescription(desc);
    auto* zoomer = dynamic_cast<cZoomer*>(holder->findChild(NameId("z")));
    ASSERT_NE(zoomer, nullptr);
    EXPECT_EQ(zoomer->typeId(), NameId("zoomer"));
    EXPECT_NE(zoomer->findChild(NameId("content")), nullptr);
    delete holder;
}
