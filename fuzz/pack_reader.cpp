// Fuzz target of the "rpfe" pack reader: arbitrary bytes either mount as a pack whose every entry
// reads back exactly its size, or are refused; nothing is read outside the file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/cPackEntryStream.h"
#include "app/cResource.h"
#include "app/cResourceManager.h"
#include "app/cResourcesContainer.h"
#include "core/cLog.h"
#include "core/cStream.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Reads all its bytes on load, through the entry stream in small steps.
class cFuzzResource : public cRegisteredResource<cFuzzResource> {
public:
    cFuzzResource(const NameId& name, cDataAccessor* accessor) : cRegisteredResource(name, accessor) {}
    bool load() override {
        cStream* stream = m_accessor->getStream();
        stream->seek(0, cStream::kBegin);
        u64 total = 0;
        char buffer[97];
        while (u32 n = stream->read(buffer, sizeof buffer)) total += n;
        check(total == stream->size());
        cMemoryStream all;
        check(m_accessor->readAll(all) == (stream->size() > 0));
        check(all.size() == stream->size());
        return true;
    }
    bool unload() override { return true; }
    const NameId& typeId() const override {
        static const NameId id("fuzz");
        return id;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    static const std::string path = "/tmp/velmor_fuzz_pack_" + std::to_string(getpid()) + ".rpfe";
    static bool ready = [] {
        cLog::setEchoToStderr(false);
        cResourceManager* manager = cResourceManager::instance();
        for (const char* type : {"fuzz", "a", "b", "texture"})
            manager->registerCreator(NameId(type), &createResource<cFuzzResource>);
        return true;
    }();
    (void)ready;

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);

    cResourceManager* manager = cResourceManager::instance();
    if (manager->addContainer(path)) {
        cResourcesContainer* container = manager->findContainer(path);
        check(container && container->isPack());
        for (cResource* resource : container->resources()) {
            check(resource->addRef() == 1);
            resource->release();
        }
        // Written again, the pack mounts with as many resources.
        const size_t count = container->resources().size();
        cMemoryStream rewritten;
        check(container->writePack(rewritten));
        check(manager->removeContainer(path));
        file = std::fopen(path.c_str(), "wb");
        if (!file) return 0;
        if (rewritten.size()) std::fwrite(rewritten.data(), 1, rewritten.size(), file);
        std::fclose(file);
        check(manager->addContainer(path));
        check(manager->findContainer(path)->resources().size() == count);
        check(manager->removeContainer(path));
    }
    std::remove(path.c_str());
    return 0;
}
