// Fixed-function lighting on OpenGL against the same lighting computed here on the CPU: directional,
// point and spot lights (attenuation, range, the cone's falloff between theta and phi), ambient
// light, specular light with the material's power, and four lights at once, read back by probes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "graphics/cDirectGraphics.h"
#include "graphics/cGLightSet.h"
#include "graphics/cVertexBuffer.h"
#include "support/GlTestKit.h"

namespace gfx = platform::gfx;
using gltest::channel;
using gltest::pixel;

namespace {

struct V3 {
    float x, y, z;
};
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
float dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 unit(V3 a) {
    const float l = std::sqrt(dot(a, a));
    return l > 0 ? V3{a.x / l, a.y / l, a.z / l} : a;
}

// A light as the test describes it: what the light set is given (its placement puts the position at
// `at` and turns its z axis to `along`).
struct TestLight {
    u32 type;  // 0 point, 1 spot, 2 directional
    V3 at, along;
    float diffuse[3], ambient[3], specular[3];
    float range, falloff, a0, a1, a2, theta, phi;
};

struct Scene {
    std::vector<TestLight> lights;
    float globalAmbient[3];
    float matDiffuse[3], matAmbient[3], matSpecular[3], power;
    bool specularOn;
};

// The surface every probe lies on faces the eye: z 0, normal toward -z; the eye is at z -1000.
const V3 kNormal{0, 0, -1};
const V3 kEye{0, 0, -1000};

// The fixed-function lighting of one point, per channel, clamped as the pipeline does (the colour
// before the stages, then the specular light added after them).
void lightOnCpu(const Scene& s, V3 p, float out[3]) {
    float ambient[3] = {s.globalAmbient[0], s.globalAmbient[1], s.globalAmbient[2]};
    float diffuse[3] = {0, 0, 0}, specular[3] = {0, 0, 0};
    for (const TestLight& l : s.lights) {
        V3 toLight;
        float att = 1.0f;
        const V3 along = unit(l.along);
        if (l.type == 2) {
            toLight = V3{-along.x, -along.y, -along.z};
        } else {
            const V3 d = l.at - p;
            const float dist = std::sqrt(dot(d, d));
            if (l.range > 0 && dist > l.range) continue;
            toLight = unit(d);
            att = 1.0f / (l.a0 + l.a1 * dist + l.a2 * dist * dist);
            if (l.type == 1) {
                const float rho = -dot(toLight, along);
                const float inner = std::cos(l.theta / 2), outer = std::cos(l.phi / 2);
                if (rho <= outer) continue;
                if (rho < inner) att *= std::pow((rho - outer) / (inner - outer), l.falloff);
            }
        }
        const float lambert = dot(kNormal, toLight);
        const float nh = std::max(0.0f, dot(kNormal, unit(unit(kEye - p) + toLight)));
        for (int c = 0; c < 3; ++c) {
            ambient[c] += att * l.ambient[c];
            diffuse[c] += att * l.diffuse[c] * std::max(lambert, 0.0f);
            if (lambert > 0) specular[c] += att * l.specular[c] * std::pow(nh, s.power);
        }
    }
    for (int c = 0; c < 3; ++c) {
        float v = std::clamp(ambient[c] * s.matAmbient[c] + diffuse[c] * s.matDiffuse[c], 0.0f, 1.0f);
        if (s.specularOn) v = std::min(1.0f, v + std::clamp(specular[c] * s.matSpecular[c], 0.0f, 1.0f));
        out[c] = v;
    }
}

struct LitVertex {
    float x, y, z, nx, ny, nz;
};

// Small quads (3 x 3 units) around the probe points: the lighting barely changes across one, so the
// pixel at its centre shows the lighting of that point.
class cProbeQuads {
public:
    explicit cProbeQuads(const std::vector<V3>& points) : m_buffer(kFvfXyz | kFvfNormal, nullptr, 0), m_count(u32(points.size())) {
        std::vector<LitVertex> v;
        for (const V3& p : points) {
            v.push_back({p.x - 1.5f, p.y - 1.5f, 0, 0, 0, -1});
            v.push_back({p.x - 1.5f, p.y + 1.5f, 0, 0, 0, -1});
            v.push_back({p.x + 1.5f, p.y + 1.5f, 0, 0, 0, -1});
            v.push_back({p.x + 1.5f, p.y - 1.5f, 0, 0, 0, -1});
        }
        m_buffer.write(0, v.data(), u32(v.size()));
    }
    void draw(cDirectGraphics* graphics) {
        graphics->screenQuad().indices().bind();
        m_buffer.bind();
        gfx::drawIndexedPrimitive(gfx::kTriangleList, 0, 0, m_count * 2);
    }

private:
    cVertexBuffer m_buffer;
    u32 m_count;
};

// The placement of a light at `at` whose z axis points along `along`.
cMatrix placement(V3 at, V3 along) {
    const V3 z = unit(along);
    const V3 helper = std::fabs(z.y) < 0.9f ? V3{0, 1, 0} : V3{1, 0, 0};
    V3 x{helper.y * z.z - helper.z * z.y, helper.z * z.x - helper.x * z.z, helper.x * z.y - helper.y * z.x};
    x = unit(x);
    const V3 y{z.y * x.z - z.z * x.y, z.z * x.x - z.x * x.z, z.x * x.y - z.y * x.x};
    cMatrix m = cMatrix::identity;
    m.m[0][0] = x.x, m.m[0][1] = x.y, m.m[0][2] = x.z;
    m.m[1][0] = y.x, m.m[1][1] = y.y, m.m[1][2] = y.z;
    m.m[2][0] = z.x, m.m[2][1] = z.y, m.m[2][2] = z.z;
    m.m[3][0] = at.x, m.m[3][1] = at.y, m.m[3][2] = at.z;
    return m;
}

// Draws the probes lit by the scene's lights (handed over by a light set) and compares each probe's
// pixel with the CPU's value.
void drawAndCompare(cDirectGraphics* graphics, const Scene& s, const std::vector<V3>& probes, const std::string& what) {
    graphics->beginFrame();
    // The design camera, seen from z -1000 toward +z (the quads face it).
    cDirectGraphics::viewMatrix() = matrixTranslation(0, 0, 1000);
    cDirectGraphics::projectionMatrix() = matrixOrthoOffCenterLH(0.5f, 1024.5f, -0.5f, 767.5f, 1.0f, 2000.0f);
    gfx::setTransform(gfx::kTsView, &cDirectGraphics::viewMatrix().m[0][0]);
    gfx::setTransform(gfx::kTsProjection, &cDirectGraphics::projectionMatrix().m[0][0]);
    cDirectGraphics::setWorldMatrix(cMatrix::identity);
    gfx::setTexture(0, 0);
    gfx::setRenderState(gfx::kRsCullMode, gfx::kCullNone);
    cDirectGraphics::setAmbient(cColor(s.globalAmbient[0], s.globalAmbient[1], s.globalAmbient[2], 1));
    gfx::Material material;
    for (int c = 0; c < 3; ++c) {
        material.diffuse[c] = s.matDiffuse[c];
        material.ambient[c] = s.matAmbient[c];
        material.specular[c] = s.matSpecular[c];
    }
    material.power = s.power;
    gfx::setMaterial(material);
    gfx::setRenderState(gfx::kRsDiffuseMaterialSource, gfx::kMcsMaterial);
    gfx::setStageState(0, gfx::kTssColorArg2, gfx::kTaDiffuse);
    gfx::setStageState(0, gfx::kTssAlphaArg2, gfx::kTaDiffuse);
    gfx::setRenderState(gfx::kRsSpecularEnable, s.specularOn);

    cGLightSet set;
    for (const TestLight& l : s.lights) {
        cGLightDesc desc;
        desc.type = l.type;
        for (int c = 0; c < 3; ++c) {
            desc.diffuse[c] = l.diffuse[c];
            desc.ambient[c] = l.ambient[c];
            desc.specular[c] = l.specular[c];
        }
        desc.range = l.range;
        desc.falloff = l.falloff;
        desc.attenuation0 = l.a0;
        desc.attenuation1 = l.a1;
        desc.attenuation2 = l.a2;
        desc.theta = l.theta;
        desc.phi = l.phi;
        set.setLightTransform(set.add(desc), placement(l.at, l.along));
    }
    set.apply();
    cProbeQuads quads(probes);
    quads.draw(graphics);
    // The ambient light the game keeps is its own; the global one goes back to black.
    cDirectGraphics::setAmbient(cColor(0, 0, 0, 1));
    gfx::setRenderState(gfx::kRsSpecularEnable, 0);

    for (const V3& p : probes) {
        float expected[3];
        lightOnCpu(s, p, expected);
        // Design y up; screen rows from the top.
        const u32 got = pixel(int(p.x), 767 - int(p.y));
        const int shifts[3] = {16, 8, 0};
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(channel(got, shifts[c]), expected[c] * 255.0f, 2.5f)
                << what << " at (" << p.x << ", " << p.y << ") channel " << c << std::hex << " got 0x" << got;
    }
    graphics->endFrame();
}

const Scene kPlain{{}, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, 0, false};

Scene with(std::vector<TestLight> lights, Scene s = kPlain) {
    s.lights = std::move(lights);
    return s;
}

}  // namespace

TEST(Lighting, EachKindOfLightMatchesTheFixedFunctionFormulas) {
    VELMOR_NEED_GL();
    const std::vector<V3> grid = {{512, 384, 0}, {400, 384, 0}, {300, 300, 0}, {600, 500, 0}, {200, 600, 0},
                                  {700, 200, 0}, {512, 250, 0}, {512, 520, 0}, {100, 100, 0}, {900, 700, 0}};
    struct Case {
        const char* what;
        Scene scene;
    };
    // Material colours that differ per channel, so a channel mix-up shows.
    Scene tinted = kPlain;
    tinted.matDiffuse[0] = 0.9f, tinted.matDiffuse[1] = 0.6f, tinted.matDiffuse[2] = 0.3f;
    tinted.matAmbient[0] = 0.5f, tinted.matAmbient[1] = 1.0f, tinted.matAmbient[2] = 0.25f;
    tinted.globalAmbient[0] = 0.1f, tinted.globalAmbient[1] = 0.2f, tinted.globalAmbient[2] = 0.05f;
    const Case cases[] = {
        {"directional, slanted",
         with({{2, {0, 0, 0}, {0.3f, -0.4f, 0.8f}, {0.8f, 0.9f, 1.0f}, {0.2f, 0.1f, 0.0f}, {0, 0, 0}, 0, 1, 1, 0, 0, 0, 0}}, tinted)},
        {"point, linear attenuation",
         with({{0, {450, 350, -120}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 0, 1, 0.2f, 0.004f, 0, 0, 0}})},
        {"point, quadratic attenuation and a range that leaves the far probes dark",
         with({{0, {300, 300, -50}, {0, 0, 1}, {1, 0.5f, 0.25f}, {0.1f, 0.1f, 0.1f}, {0, 0, 0}, 350, 1, 1, 0, 0.00001f, 0, 0}},
              tinted)},
        {"spot: full inside theta, the falloff curve, nothing outside phi",
         with({{1, {512, 384, -300}, {0, 0, 1}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, 0, 2.0f, 1, 0, 0, 0.5f, 1.2f}})},
        {"spot aimed sideways with falloff below 1",
         with({{1, {300, 384, -200}, {0.5f, 0, 1}, {0.2f, 0.7f, 1.0f}, {0.05f, 0.05f, 0.05f}, {0, 0, 0}, 0, 0.5f, 1, 0.001f, 0,
                0.3f, 1.4f}})},
    };
    for (const Case& c : cases) drawAndCompare(graphics, c.scene, grid, c.what);

    // The spot's three zones are all among the probes: full, partial and dark.
    float inside[3], between[3], outside[3];
    const Scene& spot = cases[3].scene;
    lightOnCpu(spot, {512, 384, 0}, inside);
    lightOnCpu(spot, {400, 384, 0}, between);
    lightOnCpu(spot, {100, 100, 0}, outside);
    EXPECT_GT(inside[0], between[0]);
    EXPECT_GT(between[0], 0.02f);
    EXPECT_EQ(outside[0], 0.0f);
}

TEST(Lighting, SpecularLightFollowsThePowerAndOnlyWhenSwitchedOn) {
    VELMOR_NEED_GL();
    const std::vector<V3> probes = {{512, 384, 0}, {530, 400, 0}, {600, 450, 0}, {450, 330, 0}, {700, 384, 0}, {512, 600, 0}};
    Scene s = with({{0, {540, 400, -300}, {0, 0, 1}, {0.3f, 0.3f, 0.3f}, {0, 0, 0}, {1.0f, 0.8f, 0.6f}, 0, 1, 1, 0, 0, 0, 0}});
    s.matSpecular[0] = 1.0f, s.matSpecular[1] = 1.0f, s.matSpecular[2] = 0.5f;
    for (float power : {1.0f, 8.0f, 40.0f}) {
        s.power = power;
        s.specularOn = true;
        drawAndCompare(graphics, s, probes, "specular, power " + std::to_string(int(power)));
    }
    s.specularOn = false;
    drawAndCompare(graphics, s, probes, "specular switched off");
}

TEST(Lighting, FourLightsOfAllKindsAddUp) {
    VELMOR_NEED_GL();
    const std::vector<V3> probes = {{512, 384, 0}, {200, 200, 0}, {800, 600, 0}, {350, 500, 0}, {650, 250, 0}, {900, 100, 0}};
    Scene s = with({
        {2, {0, 0, 0}, {0, 0.6f, 0.8f}, {0.2f, 0.1f, 0.0f}, {0.05f, 0, 0}, {0, 0, 0}, 0, 1, 1, 0, 0, 0, 0},
        {0, {200, 200, -80}, {0, 0, 1}, {0.5f, 0.2f, 0.1f}, {0, 0.05f, 0}, {0, 0, 0}, 600, 1, 1, 0.002f, 0, 0, 0},
        {1, {800, 600, -250}, {0, 0, 1}, {0.1f, 0.6f, 0.3f}, {0, 0, 0}, {0, 0, 0}, 0, 1.5f, 1, 0, 0, 0.4f, 0.9f},
        {0, {512, 384, -400}, {0, 0, 1}, {0.3f, 0.3f, 0.6f}, {0, 0, 0.1f}, {0, 0, 0}, 0, 1, 0.5f, 0.001f, 0, 0, 0},
    });
    drawAndCompare(graphics, s, probes, "four lights");
}
