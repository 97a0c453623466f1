// The fixture of the tests that draw the sample content: an OpenGL device (the test is skipped
// without one), the content the build assembles mounted, the scene drawing on that device, and the
// texts the test adds taken back when it ends.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "support/KeptTextsKit.h"
#include "support/SampleScreen.h"

class SampleContentTest : public testing::Test {
protected:
    void SetUp() override {
        graphics = samplescreen::device();
        if (!graphics) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        samplescreen::Content& content = samplescreen::content(VELMOR_SOURCE_DIR, VELMOR_BINARY_DIR);
        ASSERT_TRUE(content.mounted) << "missing: " << content.missing;
        // The sample's texts stay for the next test; what this test adds goes when it ends.
        m_keptTexts.emplace();
        // Other tests of this program may have installed hooks of their own.
        useGraphicsDeviceForScene();
    }
    // Whether SetUp left the test to run.
    bool ready() const { return !IsSkipped() && !HasFatalFailure(); }

    cDirectGraphics* graphics = nullptr;

private:
    std::optional<texttest::KeptTexts> m_keptTexts;
};
