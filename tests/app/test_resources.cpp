// Tests of resources, handles, the class registries and mounting content folders.
#include <thread>

#include "app/cResourcesContainer.h"
#include "core/cNameRegistry.h"
#include "support/ResourceTestKit.h"

namespace {

// Follows resources from a mounted folder to their last release. Most tests write small files into
// a content folder, mount it, look resources up by class and name, and take references through
// cResourceHandle or addRef; the test classes count loads and unloads, which shows when data
// really moves. The type registrations and the resource manager are shared through static access,
// so the fixture registers the types before each test, and tests that remove containers themselves
// also empty the mounted list.
class ResourcesTest : public MountingTest {
protected:
    void SetUp() override { registerTestTypes(); }
};

TEST_F(ResourcesTest, HandleLoadsOnFirstReferenceAndUnloadsOnLast) {
    ContentFolder content("handles");
    content.write("a.tres", "alpha");
    content.write("b.tres", "beta");
    ASSERT_TRUE(mount(content.path()));
    // find gives the resource without taking a reference, so the counts below come from the handle
    // alone.
    cTestResource* a = cTestResource::find(NameId("a"));
    cTestResource* b = cTestResource::find(NameId("b"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->loads, 0);  // mounting loads nothing

    cResourceHandle<cTestResource> first;
    first.acquire(NameId("a"));
    first.acquire(NameId("a"));  // the name it holds: nothing changes
    EXPECT_EQ(first.get(), a);
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(a->loads, 1);
    EXPECT_EQ(a->text, "alpha");

    {
        // The inner scope ends this handle while first still holds the resource, so the count goes
        // from 2 to 1 and nothing is unloaded.
        cResourceHandle<cTestResource> second;
        second.acquireByName("a");
        EXPECT_EQ(a->refCount(), 2);
    }
    EXPECT_EQ(a->refCount(), 1);
    EXPECT_EQ(a->unloads, 0);

    // One handle holds one resource, so changing its name moves the reference: a drops to 0 and
    // unloads, b rises to 1 and loads.
    first.acquire(NameId("b"));  // releases a (its last reference) and loads b
    EXPECT_EQ(a->unloads, 1);
    EXPECT_EQ(a->refCount(), 0);
    EXPECT_EQ(b->loads, 1);
    EXPECT_EQ(b->text, "beta");

    // A failed lookup does not keep the old resource: the handle ends up null, so callers must
    // test it after acquire.
    first.acquire(NameId("no_such_resource"));  // empties the handle and releases b
    EXPECT_EQ(first.get(), nullptr);
    EXPECT_EQ(b->refCount(), 0);
    EXPECT_EQ(b->unloads, 1);

    // A release at count 0 neither goes negative nor unloads.
    b->release();
    EXPECT_EQ(b->refCount(), 0);
    EXPECT_EQ(b->unloads, 1);

    // Loaded again on the next first reference.
    EXPECT_EQ(a->addRef(), 1);
    EXPECT_EQ(a->loads, 2);
    // Gives back the reference taken by hand just above, which no handle would release.
    EXPECT_EQ(a->safeRelease(), 0);
}

TEST_F(ResourcesTest, ANameIsUniquePerClass) {
    ContentFolder content("per_class");
    content.write("same.tres", "t");
    content.write("same.toth", "o");
    ASSERT_TRUE(mount(content.path()));
    // Both files have the base name "same", but each class has its own set of names, so neither
    // hides the other.
    cTestResource* t = cTestResource::find(NameId("same"));
    cOtherResource* o = cOtherResource::find(NameId("same"));
    ASSERT_TRUE(t && o);
    cResourceHandle<cOtherResource> handle;
    handle.acquire(NameId("same"));
    EXPECT_EQ(handle->text, "o");
    // Taking the name in one class must not load its namesake in the other.
    EXPECT_EQ(t->loads, 0);
}

TEST_F(ResourcesTest, LaterMountShadowsEarlierAndRemovalErasesOnlyItsOwnEntries) {
    ContentFolder base("shadow_base"), patch("shadow_patch");
    base.write("logo.tres", "base");
    base.write("only_base.tres", "b");
    patch.write("logo.tres", "patch");
    ASSERT_TRUE(mount(base.path()));
    // The order of these two mounts decides the result: the patch comes second, so its logo is the
    // one found.
    ASSERT_TRUE(mount(patch.path()));

    cResourceHandle<cTestResource> handle;
    handle.acquire(NameId("logo"));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->text, "patch");
    // Released before the containers change, so that the next acquire looks the name up again
    // instead of keeping what the handle already holds.
    handle.release();

    // Removing the earlier container keeps the later one's entry under the shared name.
    ASSERT_TRUE(cResourceManager::instance()->removeContainer(base.path()));
    // Erasing by name alone would fail here: the base also had a logo, but the entry now belongs
    // to the patch and must stay.
    handle.acquire(NameId("logo"));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->text, "patch");
    handle.release();
    // The base's own name has no other provider, so it disappears together with its container.
    EXPECT_EQ(cTestResource::find(NameId("only_base")), nullptr);

    // Mount the base again, then remove the patch: the name falls back to the base's resource.
    ASSERT_TRUE(cResourceManager::instance()->addContainer(base.path()));
    // The patch is removed while the base is mounted again, so the name must lead to the base's
    // resource and not to nothing.
    ASSERT_TRUE(cResourceManager::instance()->removeContainer(patch.path()));
    handle.acquire(NameId("logo"));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->text, "base");
    handle.release();
    ASSERT_TRUE(cResourceManager::instance()->removeContainer(base.path()));
    EXPECT_EQ(cTestResource::find(NameId("logo")), nullptr);
    mounted.clear();
}

TEST_F(ResourcesTest, ContainerKeysIgnoreTheFolderAndKeepTheNamesCase) {
    // Both kinds of slash separate folders and a trailing one is ignored. The pack extension is
    // lower-cased, while the name before it keeps its case.
    EXPECT_EQ(cResourceManager::containerKey("packed\\game_pack"), "game_pack");
    EXPECT_EQ(cResourceManager::containerKey("packed/Game_Pack.RPFE"), "Game_Pack.rpfe");
    EXPECT_EQ(cResourceManager::containerKey("game_pack/"), "game_pack");

    ContentFolder content("keys/game_pack");
    content.write("k.tres", "k");
    ASSERT_TRUE(mount(content.path()));
    // The key is already in use, so a second mount is refused rather than treated as a success.
    EXPECT_FALSE(cResourceManager::instance()->addContainer(content.path()));
    // Another folder with the same last part is taken for the same container.
    EXPECT_FALSE(cResourceManager::instance()->addContainer("elsewhere\\game_pack"));
    EXPECT_NE(cResourceManager::instance()->findContainer("game_pack"), nullptr);
    EXPECT_FALSE(cResourceManager::instance()->removeContainer("not_mounted"));
}

TEST_F(ResourcesTest, ScanNamesFilesByLowerCasedBaseNameAnywhereInTheTree) {
    ContentFolder content("scan");
    content.write("a/Logo.TRES", "first");
    content.write("b/LOGO.tres", "second");
    // Just the exact name ".svn" is left out; ".SVN" below is scanned like any other folder. The
    // two need a file system that tells case apart, or they would be one folder.
    content.write(".svn/hidden.tres", "x");
    content.write(".SVN/Visible.Tres", "v");
    content.write("top.tres", "top");
    ASSERT_TRUE(mount(content.path()));

    cResourcesContainer* container = cResourceManager::instance()->findContainer(content.path());
    ASSERT_NE(container, nullptr);
    // Sub-folders first in name order (".SVN", "a", "b"), then the folder's own files.
    std::vector<std::string> names;
    for (cResource* r : container->resources()) names.push_back(r->name().toString());
    // Both logo files stay in the container's list even though a lookup by name can reach one of
    // them. "hidden" is absent, and the names are lower-cased although the files are not.
    EXPECT_EQ(names, (std::vector<std::string>{"visible", "logo", "logo", "top"}));
    EXPECT_EQ(cTestResource::find(NameId("hidden")), nullptr);

    // The file scanned later is the one found by name.
    cResourceHandle<cTestResource> handle;
    handle.acquire(NameId("logo"));
    ASSERT_TRUE(handle);
    EXPECT_EQ(handle->text, "second");
}

TEST_F(ResourcesTest, LooseFilesAreMatchedCaseInsensitivelyWhenRead) {
    ContentFolder content("case");
    content.write("Intro.TRES", "bytes");
    ASSERT_TRUE(mount(content.path()));
    cTestResource* intro = cTestResource::find(NameId("intro"));
    ASSERT_NE(intro, nullptr);
    // The file changes case after the scan; its accessor still finds it.
    std::filesystem::rename(content.path("Intro.TRES"), content.path("INTRO.tres"));
    cResourceHandle<cTestResource> handle;
    handle.acquire(NameId("intro"));
    EXPECT_EQ(intro->text, "bytes");
    // The count has to return to 0 here. Otherwise the next acquire would find the resource loaded
    // and never look for the missing file.
    handle.release();
    // A file that has gone away fails its load, but the reference still counts.
    std::filesystem::remove(content.path("INTRO.tres"));
    handle.acquire(NameId("intro"));
    // The handle holds the resource although its load failed, so a counted reference is no proof
    // that there is data.
    EXPECT_EQ(intro->refCount(), 1);
    EXPECT_EQ(intro->text, "");
}

TEST_F(ResourcesTest, UnclaimedExtensionsAreLoggedAndSkipped) {
    ContentFolder content("unclaimed");
    content.write("notes.txt", "?");
    content.write("scene.gscene", "g");  // a known type whose class has not registered a creator
    content.write("kept.tres", "k");
    ResourceLogCapture log;
    ASSERT_TRUE(mount(content.path()));
    EXPECT_TRUE(log.contains("File notes.txt have unrecognized resource type. Remove it from resources.\n"));
    EXPECT_TRUE(log.contains("File scene.gscene have unrecognized resource type."));
    EXPECT_EQ(cResourceManager::instance()->findContainer(content.path())->resources().size(), 1u);
    // The extension itself is known, so the message for this file comes from the missing creator
    // and not from an unknown extension.
    EXPECT_EQ(cResourceManager::instance()->findExtensionType("gscene"), NameId("gscene"));
}

TEST_F(ResourcesTest, TheExtensionRegisteredLastDecidesTheType) {
    cResourceManager* manager = cResourceManager::instance();
    manager->registerExtension("tswap", cTestResource::type());
    // The second registration replaces the first for the same extension, so the file becomes a
    // cOtherResource and is not found in the other class.
    manager->registerExtension("tswap", cOtherResource::type());
    ContentFolder content("swap");
    content.write("swapped.tswap", "s");
    ASSERT_TRUE(mount(content.path()));
    EXPECT_EQ(cTestResource::find(NameId("swapped")), nullptr);
    EXPECT_NE(cOtherResource::find(NameId("swapped")), nullptr);
    // An extension that nobody registered gives null, which callers must expect.
    EXPECT_EQ(manager->createByExtension("no_ext_here", NameId("x"), nullptr), nullptr);
}

TEST_F(ResourcesTest, DescriptorsNameTypeAndConfigureTheirResource) {
    ContentFolder content("descriptors");
    // The file's own name plays no part: the resource is called Intro, with its capital, unlike
    // loose files, whose names are lower-cased.
    content.write("whatever.resource",
                  "<root><other/><resource name=\"Intro\" type=\"test_res\" text=\"configured\"/>"
                  "<resource name=\"second\" type=\"test_res\"/></root>");
    content.write("untyped.resource", "<root><resource name=\"lost\"/></root>");
    content.write("unknown.resource", "<root><resource name=\"odd\" type=\"no_such_type\"/></root>");
    content.write("empty.resource", "<root><nothing/></root>");
    ResourceLogCapture log;
    ASSERT_TRUE(mount(content.path()));

    // The descriptor's name is kept as written, and only the first "resource" element counts.
    cTestResource* intro = cTestResource::find(NameId("Intro"));
    ASSERT_NE(intro, nullptr);
    // There is no data file behind this resource, so it has no accessor; its content comes from
    // the attributes of its element.
    EXPECT_EQ(intro->accessor(), nullptr);
    EXPECT_EQ(intro->configured, "configured");
    EXPECT_EQ(cTestResource::find(NameId("second")), nullptr);
    // A missing type attribute is reported as 'default', while an unknown type is reported as
    // written.
    EXPECT_TRUE(log.contains("Resource : lost ['default'] unable create\n"));
    EXPECT_TRUE(log.contains("Resource : odd ['no_such_type'] unable create\n"));
    // A descriptor that yields no resource names its file.
    EXPECT_TRUE(log.contains("empty.resource has no \"resource\" element")) << ::testing::PrintToString(log.entries);
    // The untyped and unknown descriptors do have an element, so this message must not appear for
    // them as well.
    EXPECT_EQ(log.count("has no \"resource\" element"), 1u);
    EXPECT_EQ(cResourceManager::instance()->findContainer(content.path())->resources().size(), 1u);
}

TEST_F(ResourcesTest, LoadsFromSeveralThreadsRunOneAtATime) {
    ContentFolder content("threads");
    for (int i = 0; i < 8; ++i) content.write("t" + std::to_string(i) + ".tres", std::string(1000, 'a' + i));
    ASSERT_TRUE(mount(content.path()));
    // The flag is static and may have been set earlier in the run, so it is cleared before the
    // threads start.
    cTestResource::overlapped = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while the threads are already
        // running.
        threads.emplace_back([t] {
            for (int round = 0; round < 200; ++round) {
                cResourceHandle<cTestResource> handle;
                // The threads are one name apart: in round 0 they take t0 to t3, in round 1 t1 to
                // t4. They keep meeting on the same resources, and since each handle ends with its
                // round, loads and unloads go on throughout.
                handle.acquire(NameId("t" + std::to_string((round + t) % 8)));
                EXPECT_EQ(handle->text.size(), 1000u);
            }
        });
    }
    // The flag and the counters are read after all threads have ended, so these checks do not race
    // with them.
    for (std::thread& thread : threads) thread.join();
    EXPECT_FALSE(cTestResource::overlapped);
    for (int i = 0; i < 8; ++i) {
        cTestResource* r = cTestResource::find(NameId("t" + std::to_string(i)));
        EXPECT_EQ(r->refCount(), 0);
        // A balanced count shows that no unload was lost or done twice, however the references
        // overlapped.
        EXPECT_EQ(r->loads, r->unloads);
    }
}

TEST_F(ResourcesTest, RemovingAContainerUnloadsItsResourcesWhateverTheirCounts) {
    ContentFolder content("removal");
    content.write("held.tres", "h");
    content.write("idle.tres", "i");
    ASSERT_TRUE(mount(content.path()));
    cTestResource* held = cTestResource::find(NameId("held"));
    ASSERT_NE(held, nullptr);
    // Two references that are never given back, so the removal meets a count of 2.
    held->addRef();
    held->addRef();
    // Taken from a static total, because the resources themselves are not touched again once their
    // container is gone.
    const int before = cTestResource::totalUnloads;
    ASSERT_TRUE(cResourceManager::instance()->removeContainer(content.path()));
    mounted.clear();
    // idle was never loaded, yet its unload is counted too: removal unloads whatever the container
    // holds, without looking at its state.
    EXPECT_EQ(cTestResource::totalUnloads - before, 2);  // both, the held one included
    EXPECT_EQ(cTestResource::find(NameId("held")), nullptr);
}

}  // namespace
