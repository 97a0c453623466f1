// Shared by the resource and pack tests: a counting resource class, scratch content folders, a test
// that mounts content and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/cResource.h"
#include "app/cResourceManager.h"
#include "core/cLog.h"
#include "core/cStream.h"
#include "core/cXmlNode.h"
#include "support/LogCapture.h"

// Loads its accessor's bytes into text; a descriptor's "text" attribute is what it packs.
template <class Self>
class cCountingResource : public cRegisteredResource<Self> {
public:
    cCountingResource(const NameId& name, cDataAccessor* accessor) : cRegisteredResource<Self>(name, accessor) {}

    bool load() override {
        ++loads;
        if (inLoad.exchange(true)) overlapped = true;
        text.clear();
        cMemoryStream bytes;
        bool ok = false;
        if (this->m_accessor && this->m_accessor->readAll(bytes)) {
            text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            ok = true;
        } else if (!configured.empty()) {
            text = configured;
            ok = true;
        }
        inLoad = false;
        return ok;
    }
    bool unload() override {
        ++unloads;
        ++totalUnloads;
        text.clear();
        return true;
    }
    void configure(const cXmlNode* node) override { configured = getXmlAttribute(node, NameId("text"), ""); }
    void readInto(cStream& target) override {
        if (this->m_accessor) {
            cResource::readInto(target);
        } else if (!configured.empty()) {
            target.write(configured.data(), static_cast<u32>(configured.size()));
        }
    }

    int loads = 0;
    int unloads = 0;
    std::string text;
    std::string configured;
    std::atomic<bool> inLoad{false};
    static inline std::atomic<bool> overlapped{false};
    static inline std::atomic<int> totalUnloads{0};
};

// Type "test_res" for files "*.tres"; type "test_other" (another class) for "*.toth".
class cTestResource : public cCountingResource<cTestResource> {
public:
    using cCountingResource::cCountingResource;
    static const NameId& type() {
        static const NameId id("test_res");
        return id;
    }
    const NameId& typeId() const override { return type(); }
};

class cOtherResource : public cCountingResource<cOtherResource> {
public:
    using cCountingResource::cCountingResource;
    static const NameId& type() {
        static const NameId id("test_other");
        return id;
    }
    const NameId& typeId() const override { return type(); }
};

inline void registerTestTypes() {
    cResourceManager* manager = cResourceManager::instance();
    manager->registerCreator(cTestResource::type(), &createResource<cTestResource>);
    manager->registerCreator(cOtherResource::type(), &createResource<cOtherResource>);
    manager->registerExtension("tres", cTestResource::type());
    manager->registerExtension("toth", cOtherResource::type());
}

// A scratch folder under the build tree, emptied at the start of each test.
class ContentFolder {
public:
    // One folder per test process, so tests running in parallel never share content.
    explicit ContentFolder(const std::string& name)
        : m_root(std::filesystem::path(VELMOR_BINARY_DIR) / "test_content" / std::to_string(::getpid()) / name) {
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
    }
    ~ContentFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
        std::filesystem::remove(m_root.parent_path(), ignored);  // only when empty
    }
    std::string path(const std::string& relative = "") const {
        return relative.empty() ? m_root.string() : (m_root / relative).string();
    }
    void write(const std::string& relative, const std::string& bytes) const {
        const auto file = m_root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    void mkdir(const std::string& relative) const { std::filesystem::create_directories(m_root / relative); }

private:
    std::filesystem::path m_root;
};

// A test that mounts content containers; each test's mounts are removed when it ends.
class MountingTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const std::string& path : mounted) cResourceManager::instance()->removeContainer(path);
    }
    bool mount(const std::string& path) {
        const bool ok = cResourceManager::instance()->addContainer(path);
        if (ok) mounted.push_back(path);
        return ok;
    }
    std::vector<std::string> mounted;
};

inline std::string readBinary(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The resource tests' name for the shared log capture.
using ResourceLogCapture = LogCapture;
