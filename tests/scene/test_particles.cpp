// Particles: the effect file's round trip through the writer, damaged files, the single burst of an
// emission time of 0, a seeded run of an effect (counts and quads), the start delay, stop, the
// particle component driven through its owner's animation set and properties, and the draw of an
// emitter with more quads than one range of the shared quad indices reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ParticleWriter.h"
#include "support/GlTestKit.h"
#include "support/ModelTestKit.h"
#include "support/SceneTestKit.h"
#include "core/Random.h"
#include "scene/cParticleSystem.h"
#include "scene/cGameObject.h"
#include "scene/cParticleComponent.h"
#include "scene/cParticleEffect.h"
#include "scene/cParticleResource.h"

using namespace scenetest;

namespace {

void putU32(std::vector<u8>& b, size_t at, u32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = u8(v >> (8 * i));
}
void putFloat(std::vector<u8>& b, size_t at, float f) {
    u32 bits;
    std::memcpy(&bits, &f, 4);
    putU32(b, at, bits);
}

// One effect "e" (animation "go") of one offset system at A with one emitter.
std::vector<sParticleEffectDesc> single(const sParticleEmitterDesc& emitter, float delay = 0.0f, cVec3 a = {0, 0, 0}) {
    sParticleEffectDesc effect;
    effect.name = "e";
    effect.animation = "go";
    effect.startDelay = delay;
    sParticleSystemDesc system;
    system.a[0] = a.x, system.a[1] = a.y, system.a[2] = a.z;
    system.emitters.push_back(emitter);
    effect.systems.push_back(system);
    return {effect};
}

// A particles resource in memory under a name, referenced while the holder lives.
struct Fixture {
    explicit Fixture(const std::string& name, const std::vector<sParticleEffectDesc>& effects)
        : resource(NameId(name), new cMemoryAccessor(writeParticleFile(effects))) {}
    cParticleResource resource;
};

u32 liveParticles(const cParticleEffect& effect) {
    u32 n = 0;
    for (const auto& system : effect.systems())
        for (const auto& emitter : system->emitters()) n += emitter->liveCount();
    return n;
}

}  // namespace

TEST(ParticleFile, WrittenEffectsReadBack) {
    const std::vector<sParticleEffectDesc> effects = sampleParticleEffects("spark_texture");
    const std::vector<u8> bytes = writeParticleFile(effects);
    std::vector<sParticleEffectDesc> read;
    std::string why;
    ASSERT_TRUE(readParticleFile(bytes.data(), bytes.size(), read, &why)) << why;
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(writeParticleFile(read), bytes);
    const sParticleEmitterDesc& e = read[0].systems.at(0).emitters.at(0);
    EXPECT_EQ(read[0].name, "sparks");
    EXPECT_EQ(read[0].animation, "main");
    EXPECT_EQ(read[0].systems[0].shape, 1u);
    EXPECT_EQ(e.keyCount, 8u);
    EXPECT_TRUE(e.loop);
    EXPECT_EQ(e.emission.size(), 2u);
    EXPECT_EQ(e.emission[1].maxCount, 40);
    EXPECT_EQ(e.velocity[1].size(), 2u);
    EXPECT_FLOAT_EQ(e.color[1].g, 0.3f);
    EXPECT_EQ(e.textureName, "spark_texture");
    EXPECT_FLOAT_EQ(read[1].startDelay, 0.25f);
    EXPECT_EQ(read[1].systems[0].emitters[0].duration, 0.0f);

    // Emitters without any keys or names are the smallest there are; two of them end the file.
    sParticleEffectDesc bare;
    bare.systems.resize(1);
    bare.systems[0].emitters.resize(2);
    const std::vector<u8> smallest = writeParticleFile({bare});
    ASSERT_TRUE(readParticleFile(smallest.data(), smallest.size(), read, &why)) << why;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].systems.at(0).emitters.size(), 2u);

    // No effects at all is a valid, empty file.
    const std::vector<u8> empty = writeParticleFile({});
    EXPECT_TRUE(readParticleFile(empty.data(), empty.size(), read, &why));
    EXPECT_TRUE(read.empty());
}

TEST(ParticleFile, DamagedFilesAreRefused) {
    sParticleEmitterDesc emitter;
    emitter.emission = {{0, 1, 2}};
    const std::vector<u8> bytes = writeParticleFile(single(emitter));
    // Layout of this file: effect count; "e"; "go"; delay; system count at 19; the shape at 23;
    // emitter count at 55; the emitter from 59: key count, duration at 63, ..., life maximum at 81,
    // the emission count at 85 and its key, the velocity X count at 101.
    ASSERT_EQ(bytes.size(), 59u + 26 + 16 + 7 * 4 + 16 + 12 + 4);
    struct Case {
        const char* what;
        std::function<void(std::vector<u8>&)> damage;
    };
    const Case cases[] = {
        {"effect count beyond the bytes", [](auto& b) { putU32(b, 0, 2); }},
        {"effect count", [](auto& b) { putU32(b, 0, 0xFFFFFFFFu); }},
        {"name length", [](auto& b) { putU32(b, 4, 0x7FFFFFFFu); }},
        {"system count", [](auto& b) { putU32(b, 19, 1000); }},
        {"emitter count", [](auto& b) { putU32(b, 55, 2); }},
        {"key count 0", [](auto& b) { putU32(b, 59, 0); }},
        {"key count too large", [](auto& b) { putU32(b, 59, kMaxParticleKeyCount + 1); }},
        {"negative duration", [](auto& b) { putFloat(b, 63, -1.0f); }},
        {"duration not a number", [](auto& b) { putFloat(b, 63, std::numeric_limits<float>::quiet_NaN()); }},
        {"infinite life", [](auto& b) { putFloat(b, 81, std::numeric_limits<float>::infinity()); }},
        {"emission keys", [](auto& b) { putU32(b, 85, 0x20000000u); }},
        {"velocity keys", [](auto& b) { putU32(b, 101, 3); }},
    };
    for (const Case& c : cases) {
        std::vector<u8> damaged = bytes;
        c.damage(damaged);
        std::vector<sParticleEffectDesc> out;
        std::string why;
        EXPECT_FALSE(readParticleFile(damaged.data(), damaged.size(), out, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
    for (size_t size = 0; size < bytes.size(); ++size) {
        std::vector<sParticleEffectDesc> out;
        EXPECT_FALSE(readParticleFile(bytes.data(), size, out, nullptr)) << "cut at " << size;
    }

    // The resource fails its load, says so once, and holds nothing.
    std::vector<u8> cut(bytes.begin(), bytes.end() - 3);
    cParticleResource resource(NameId("particles_test_damaged"), new cMemoryAccessor(cut));
    LogCapture log;
    EXPECT_FALSE(resource.load());
    EXPECT_EQ(log.count("Particle file particles_test_damaged is damaged"), 1u);
    EXPECT_TRUE(resource.effects().empty());
    EXPECT_EQ(resource.effect(NameId("e")), nullptr);
}

TEST(ParticleFile, EffectsOfTooManySystemsOrEmittersAreRefusedWithOneLine) {
    // A file of many emitters would multiply every emitter's buffers: the counts are bounded.
    struct Case {
        const char* what;
        u32 systems, emittersPerSystem;
        const char* why;  // null: read
    };
    const Case cases[] = {
        {"the most systems and emitters", kMaxParticleSystemsPerEffect, kMaxParticleEmittersPerSystem, nullptr},
        {"one emitter too many", 1, kMaxParticleEmittersPerSystem + 1, "emitter count above the limit"},
        {"400 emitters", 1, 400, "emitter count above the limit"},
        {"one system too many", kMaxParticleSystemsPerEffect + 1, 1, "system count above the limit"},
    };
    for (const Case& c : cases) {
        sParticleEmitterDesc emitter;
        emitter.emission = {{0, 30000, 30000}};
        sParticleSystemDesc system;
        system.emitters.assign(c.emittersPerSystem, emitter);
        sParticleEffectDesc effect;
        effect.name = "e";
        effect.systems.assign(c.systems, system);
        const std::vector<u8> bytes = writeParticleFile({effect});
        std::vector<sParticleEffectDesc> out;
        std::string why;
        EXPECT_EQ(readParticleFile(bytes.data(), bytes.size(), out, &why), c.why == nullptr) << c.what;
        if (c.why) {
            EXPECT_NE(why.find(c.why), std::string::npos) << c.what << ": " << why;
            EXPECT_TRUE(out.empty()) << c.what;
            cParticleResource resource(NameId("particles_test_crowded"), new cMemoryAccessor(bytes));
            LogCapture log;
            EXPECT_FALSE(resource.load()) << c.what;
            EXPECT_EQ(log.count("Particle file particles_test_crowded is damaged: " + std::string(c.why)), 1u) << c.what;
            EXPECT_EQ(log.count("particles_test_crowded"), 1u) << c.what << ": one line";
            EXPECT_TRUE(resource.effects().empty()) << c.what;
        }
    }
}

TEST(ParticleEffect, AllEmittersOfAnEffectShareOneBudgetOfParticles) {
    // Every system and emitter of the largest effect a file may hold asks for the most particles at
    // once: between them they keep no more than one emitter may.
    sParticleEmitterDesc emitter;
    emitter.keyCount = 1;
    emitter.duration = 0.0f;
    emitter.lifeMin = emitter.lifeMax = 10.0f;
    emitter.emission = {{0, 30000, 30000}};
    sParticleSystemDesc system;
    system.emitters.assign(kMaxParticleEmittersPerSystem, emitter);
    sParticleEffectDesc crowded;
    crowded.name = "e";
    crowded.animation = "go";
    crowded.systems.assign(kMaxParticleSystemsPerEffect, system);
    Fixture fixture("particles_test_budget", {crowded});
    cParticleEffect effect;
    effect.setEffect(NamePair(NameId("particles_test_budget"), NameId("e")));
    effect.play(NameId("go"));
    for (int i = 0; i < 3; ++i) effect.update(0.1f);
    size_t slots = 0;
    for (const auto& s : effect.systems())
        for (const auto& e : s->emitters()) slots += e->particles().size();
    EXPECT_EQ(slots, kMaxParticlesPerEffect);
    EXPECT_EQ(liveParticles(effect), kMaxParticlesPerEffect);
    EXPECT_EQ(effect.particlesHeld(), kMaxParticlesPerEffect);
    // The first emitter took its whole burst; the ones after it got nothing left.
    EXPECT_EQ(effect.systems()[0]->emitters()[0]->particles().size(), 30000u);
    EXPECT_TRUE(effect.systems().back()->emitters().back()->particles().empty());

    // Many keys count against the samples: 4096 keys leave room for 256 particles.
    sParticleEmitterDesc keyed = emitter;
    keyed.keyCount = kMaxParticleKeyCount;
    sParticleEffectDesc heavy = crowded;
    heavy.systems.assign(2, sParticleSystemDesc{});
    for (auto& s : heavy.systems) s.emitters.assign(3, keyed);
    Fixture heavyFixture("particles_test_budget_keys", {heavy});
    cParticleEffect second;
    second.setEffect(NamePair(NameId("particles_test_budget_keys"), NameId("e")));
    second.play(NameId("go"));
    second.update(0.1f);
    EXPECT_EQ(liveParticles(second), u32(kMaxParticleSamplesPerEffect / kMaxParticleKeyCount));

    // A new effect gives the share back whole.
    second.setEffect(NamePair(NameId("particles_test_budget"), NameId("e")));
    EXPECT_EQ(second.particlesHeld(), 0u);
    second.play(NameId("go"));
    second.update(0.1f);
    EXPECT_EQ(liveParticles(second), kMaxParticlesPerEffect);
}

TEST(ParticleEmitter, PoolSizes) {
    sParticleEmitterDesc d;
    d.keyCount = 10;
    d.duration = 2.0f;
    d.lifeMax = 1.0f;
    // Keys 0 (max 5) and 6 (max 10): 6 intervals at 5, then 4 at 10 -> 70 per emission time of 2 s,
    // 70 * 1 s * 0.8 / 2 s = 28.
    d.emission = {{0, 1, 5}, {6, 2, 10}};
    EXPECT_EQ(cParticleEmitter::poolSize(d), 28u);
    // Emission time 0: the burst's largest count, and never past the cap.
    d.duration = 0.0f;
    EXPECT_EQ(cParticleEmitter::poolSize(d), 5u);
    d.emission = {{0, 1, 2000000000}};
    EXPECT_EQ(cParticleEmitter::poolSize(d), kMaxParticlesPerEmitter);
    d.duration = 1e-30f;
    EXPECT_EQ(cParticleEmitter::poolSize(d), kMaxParticlesPerEmitter);
    // Many keys keep fewer particles: their tracks stay within the sample budget.
    d.keyCount = kMaxParticleKeyCount;
    EXPECT_EQ(cParticleEmitter::poolSize(d), kMaxParticleSamples / kMaxParticleKeyCount);
    d.emission.clear();
    EXPECT_EQ(cParticleEmitter::poolSize(d), 0u);
}

TEST(ParticleEmitter, DurationZeroIsOneBurst) {
    struct Case {
        i32 count;
        bool loop;
        u32 expected;
    };
    for (const Case c : {Case{12, false, 12}, Case{12, true, 12}, Case{2000000000, false, kMaxParticlesPerEmitter}}) {
        sParticleEmitterDesc d;
        d.keyCount = 4;
        d.duration = 0.0f;
        d.loop = c.loop;
        d.lifeMin = d.lifeMax = 0.5f;
        d.emission = {{0, c.count, c.count}};
        Fixture fixture("particles_test_burst", single(d));
        cParticleEffect effect;
        effect.setEffect(NamePair(NameId("particles_test_burst"), NameId("e")));
        effect.play(NameId("go"));
        effect.update(0.1f);
        EXPECT_EQ(liveParticles(effect), c.expected) << c.count;
        const cParticleEmitter& emitter = *effect.systems()[0]->emitters()[0];
        EXPECT_EQ(emitter.vertexCount(), 4 * c.expected);
        // No more while they live; all dead after their life, and a looping burst fires again.
        effect.update(0.1f);
        EXPECT_EQ(emitter.particles().size(), c.expected);
        effect.update(0.4f);
        EXPECT_EQ(liveParticles(effect), 0u);
        EXPECT_EQ(effect.isAlive(), c.loop);
        effect.update(0.1f);
        EXPECT_EQ(liveParticles(effect), c.loop ? c.expected : 0u) << c.count;
    }
}

TEST(ParticleEffect, SeededRunGivesTheSameCountsAndQuads) {
    Fixture fixture("particles_test_sample", sampleParticleEffects("none"));
    auto run = [] {
        randomSeed(1234);
        cParticleEffect effect;
        effect.setEffect(NamePair(NameId("particles_test_sample"), NameId("sparks")));
        effect.position = cVec3(100.0f, 50.0f, 0.0f);
        effect.play(NameId("main"));
        std::vector<u32> counts;
        for (int step = 0; step < 30; ++step) {
            effect.position.x += 1.0f;
            effect.update(1.0f / 30.0f);
            counts.push_back(liveParticles(effect));
        }
        const cParticleEmitter& emitter = *effect.systems()[0]->emitters()[0];
        std::vector<sParticleVertex> quads(emitter.vertexData(), emitter.vertexData() + emitter.vertexCount());
        return std::make_pair(counts, quads);
    };
    const auto [counts, quads] = run();
    const auto [again, quadsAgain] = run();
    EXPECT_EQ(counts, again);
    ASSERT_EQ(quads.size(), quadsAgain.size());
    for (size_t i = 0; i < quads.size(); ++i) {
        EXPECT_EQ(quads[i].x, quadsAgain[i].x);
        EXPECT_EQ(quads[i].color, quadsAgain[i].color);
    }
    // Counts of this seed after steps 1, 10, 20 and 30; rates of 20 to 30 per interval of 0.25 s.
    const std::vector<u32> snapshot = {counts[0], counts[9], counts[19], counts[29]};
    EXPECT_EQ(snapshot, (std::vector<u32>{2, 27, 54, 72}));
    ASSERT_EQ(quads.size(), 4u * counts.back());
    const sParticleVertex& v = quads[0];
    EXPECT_NEAR(v.x, 137.6058, 1e-3);
    EXPECT_NEAR(v.y, 57.1879, 1e-3);
    EXPECT_EQ(v.color, 0xC8FFC455u);
    // Every quad: corners about its centre, z rising by 0.5 a particle, the texture's corners in
    // vertex order, additive colours with the red channel kept at 1.
    for (size_t q = 0; q < quads.size(); q += 4) {
        const float cx = (quads[q].x + quads[q + 2].x) / 2, cy = (quads[q].y + quads[q + 2].y) / 2;
        EXPECT_NEAR((quads[q + 1].x + quads[q + 3].x) / 2, cx, 1e-3);
        EXPECT_NEAR((quads[q + 1].y + quads[q + 3].y) / 2, cy, 1e-3);
        EXPECT_FLOAT_EQ(quads[q].z, 0.5f * float(q / 4));
        EXPECT_EQ(quads[q].u, 0.0f);
        EXPECT_EQ(quads[q].v, 1.0f);
        EXPECT_EQ(quads[q + 2].u, 1.0f);
        EXPECT_EQ(quads[q + 2].v, 0.0f);
        EXPECT_EQ((quads[q].color >> 16) & 0xFF, 0xFFu);
    }
}

TEST(ParticleEffect, TracklessParticlesStayWhiteStillAndAtTheRingCentre) {
    sParticleEmitterDesc d;
    d.keyCount = 4;
    d.duration = 1.0f;
    d.lifeMin = d.lifeMax = 5.0f;
    d.emission = {{0, 8, 8}};
    std::vector<sParticleEffectDesc> effects = single(d);
    effects[0].systems[0].shape = 1;  // a ring of radii 0 .. 0
    Fixture fixture("particles_test_plain", effects);
    cParticleEffect effect;
    effect.setEffect(NamePair(NameId("particles_test_plain"), NameId("e")));
    effect.position = cVec3(7.0f, 9.0f, 0.0f);
    effect.color = cColor(1.0f, 0.5f, 1.0f, 1.0f);
    effect.play(NameId("go"));
    for (int i = 0; i < 20; ++i) effect.update(0.05f);
    const cParticleEmitter& emitter = *effect.systems()[0]->emitters()[0];
    ASSERT_GT(emitter.vertexCount(), 0u);
    for (u32 i = 0; i < emitter.vertexCount(); i += 4) {
        const sParticleVertex* q = emitter.vertexData() + i;
        // Size 1, no spin: corners (-1, -1), (-1, 1), (1, 1), (1, -1) about the owner's position.
        EXPECT_FLOAT_EQ(q[0].x, 6.0f);
        EXPECT_FLOAT_EQ(q[0].y, 8.0f);
        EXPECT_FLOAT_EQ(q[2].x, 8.0f);
        EXPECT_FLOAT_EQ(q[2].y, 10.0f);
        // White limited by the effect's colour.
        EXPECT_EQ(q[0].color, 0xFFFF7FFFu);
    }
}

TEST(ParticleEffect, ParticlesTakeTheOwnersMovementNotItsPlace) {
    sParticleEmitterDesc d;
    d.keyCount = 1;
    d.duration = 1.0f;
    d.lifeMin = d.lifeMax = 10.0f;
    d.emission = {{0, 100, 100}};
    d.velocity[0] = {{0, 10.0f, 10.0f}};
    Fixture fixture("particles_test_moving", single(d));
    cParticleEffect effect;
    effect.setEffect(NamePair(NameId("particles_test_moving"), NameId("e")));
    // Far from the origin and still: the first five particles move at the track's 10 a second only.
    effect.position = cVec3(500.0f, 0.0f, 0.0f);
    effect.play(NameId("go"));
    effect.update(0.05f);
    const cParticleEmitter& emitter = *effect.systems()[0]->emitters()[0];
    ASSERT_EQ(emitter.vertexCount(), 20u);
    EXPECT_NEAR(emitter.vertexData()[0].x, 500.0f + 0.5f - 1.0f, 1e-3);
    // The owner moves along x: the next five add its direction to the track's direction.
    effect.position.x += 1.0f;
    effect.update(0.05f);
    ASSERT_EQ(emitter.vertexCount(), 40u);
    EXPECT_NEAR(emitter.vertexData()[0].x, 500.0f + 1.0f - 1.0f, 1e-3);
    EXPECT_NEAR(emitter.vertexData()[20].x, 501.0f + 2.0f * 0.5f - 1.0f, 1e-3);
    EXPECT_NEAR(emitter.vertexData()[20].y, -1.0f, 1e-3);
}

TEST(ParticleEffect, DelayStopAndUnknownNames) {
    sParticleEmitterDesc d;
    d.keyCount = 4;
    d.duration = 1.0f;
    d.lifeMin = d.lifeMax = 0.5f;
    d.emission = {{0, 40, 40}};
    Fixture fixture("particles_test_delay", single(d, 2.0f));
    cParticleEffect effect;
    effect.setEffect(NamePair(NameId("particles_test_delay"), NameId("e")));
    ASSERT_EQ(effect.systems().size(), 1u);
    EXPECT_FLOAT_EQ(effect.length(), 1.5f);

    effect.play(NameId("other"));
    EXPECT_FALSE(effect.active());
    effect.play(NameId("go"));
    for (int i = 0; i < 19; ++i) effect.update(0.1f);
    EXPECT_EQ(liveParticles(effect), 0u);
    EXPECT_FALSE(effect.started());
    effect.update(0.2f);
    EXPECT_TRUE(effect.started());
    EXPECT_GT(liveParticles(effect), 0u);

    // Stop: no further emission, the live ones die out, then the effect is over.
    effect.stop();
    EXPECT_TRUE(effect.isAlive());
    const u32 live = liveParticles(effect);
    effect.update(0.1f);
    EXPECT_LE(liveParticles(effect), live);
    effect.update(0.5f);
    EXPECT_EQ(liveParticles(effect), 0u);
    EXPECT_FALSE(effect.isAlive());

    // Stopped before its first update, a burst never fires.
    sParticleEmitterDesc burst = d;
    burst.duration = 0.0f;
    Fixture burstFixture("particles_test_stopped_burst", single(burst));
    cParticleEffect stopped;
    stopped.setEffect(NamePair(NameId("particles_test_stopped_burst"), NameId("e")));
    stopped.play(NameId("go"));
    stopped.stop();
    stopped.update(0.1f);
    EXPECT_EQ(liveParticles(stopped), 0u);

    LogCapture log;
    effect.setEffect(NamePair(NameId("particles_test_delay"), NameId("missing")));
    EXPECT_TRUE(effect.systems().empty());
    effect.play(NameId("go"));
    EXPECT_FALSE(effect.active());
    EXPECT_EQ(log.count("no such effect"), 1u);
}

TEST(ParticleComponent, PlaysThroughTheOwner) {
    sParticleEmitterDesc d;
    d.keyCount = 4;
    d.duration = 1.0f;
    d.loop = true;
    d.lifeMin = d.lifeMax = 0.5f;
    d.emission = {{0, 40, 40}};
    Fixture fixture("particles_test_owner", single(d));
    cGameObject owner(NameId("sparkler"), nullptr);
    auto* component = new cParticleComponent(&owner);
    owner.setRenderComponent(component);
    EXPECT_TRUE(owner.hasFlags(cGameObject::kAlwaysCollect));
    owner.properties().find("effect")->setString("particles_test_owner.e");
    EXPECT_EQ(component->currentAnimation(), NameId("go"));
    EXPECT_FLOAT_EQ(component->lengthOf(NameId("go")), 1.5f);
    EXPECT_EQ(component->lengthOf(NameId("other")), 0.0f);
    EXPECT_FALSE(component->hasFlags(0));

    cMatrix world = cMatrix::identity;
    world.makeTranslation(cVec3(30.0f, 40.0f, 0.0f));
    owner.transform().setWorldMatrix(world);
    owner.animations().play(NameId("go"));
    component->update(0.1f);
    EXPECT_TRUE(component->hasFlags(cAnimationController::kPlaying | cAnimationController::kLooped));
    const cParticleEmitter& emitter = *component->effect().systems()[0]->emitters()[0];
    ASSERT_GT(emitter.vertexCount(), 0u);
    EXPECT_FLOAT_EQ(emitter.vertexData()[0].x, 29.0f);
    EXPECT_FLOAT_EQ(emitter.vertexData()[0].y, 39.0f);

    owner.animations().stopAll();
    EXPECT_FALSE(component->hasFlags(cAnimationController::kLooped));
    component->update(0.6f);
    EXPECT_FALSE(component->hasFlags(cAnimationController::kPlaying));
}

TEST(ParticleDraw, EveryParticleOfAnEmitterBeyondOneIndexRangeIsDrawn) {
    VELMOR_NEED_GL();
    // The shared quad indices repeat after 16384 quads. One emitter is filled to its 30000 particles
    // in bursts, each burst at a spot of its own: the particles on either side of the 16384th quad
    // and the very last one each light a spot that no other particle does.
    auto white = modeltest::solidTexture("particles_test_white", 0xFFFFFFFFu);
    ASSERT_TRUE(white->load()) << "an emitter draws only with a loaded texture";
    sParticleEmitterDesc d;
    d.keyCount = 1;
    d.duration = 0.0f;
    d.lifeMin = d.lifeMax = 100.0f;
    d.emission = {{0, 1, 1}};
    d.texture = white.get();
    sParticleSystemDesc desc;
    desc.emitters.push_back(d);
    cParticleEffect owner;
    cParticleSystem system(owner, desc);
    const cParticleEmitter& emitter = *system.emitters()[0];
    struct Burst {
        i32 count;
        float x;  // the spot (x, 300)
        const char* what;
    };
    const Burst bursts[] = {
        {16383, 100.0f, "the first index range"},
        {1, 300.0f, "the last quad of the first index range"},
        {1, 500.0f, "the first quad past the first index range"},
        {13614, 700.0f, "the second index range"},
        {1, 900.0f, "the emitter's last particle"},
    };
    u32 live = 0;
    for (const Burst& b : bursts) {
        // Each start fires one burst of the count the description has then.
        desc.emitters[0].emission[0].minCount = desc.emitters[0].emission[0].maxCount = b.count;
        owner.position = cVec3(b.x, 300.0f, 0.0f);
        system.start();
        system.update(0.01f);
        ASSERT_EQ(emitter.liveCount(), live + u32(b.count)) << b.what;
        ASSERT_EQ(emitter.vertexData()[4 * size_t(live)].x, b.x - 1.0f) << b.what << ": its first quad";
        live += u32(b.count);
    }
    ASSERT_EQ(live, kMaxParticlesPerEmitter);

    graphics->beginFrame();
    cDirectGraphics::clear(0xFF000000u, false);
    gltest::designCamera();
    // Every particle lies 0.5 deeper than the one before: a depth range that holds them all.
    cDirectGraphics::projectionMatrix() = matrixOrthoOffCenterLH(0.5f, 1024.5f, -0.5f, 767.5f, -1.0f, 20000.0f);
    cDirectGraphics::viewProjectionMatrix() = cDirectGraphics::projectionMatrix();
    platform::gfx::setTransform(platform::gfx::kTsProjection, &cDirectGraphics::projectionMatrix().m[0][0]);
    graphics->setLighting(false);
    graphics->setZEnable(false);
    system.render();
    // The 2 x 2 quads round (x, 300): the camera puts world (x, y) at the pixel centre of column
    // x - 1 and, counting from the top, row 767 - y.
    for (const Burst& b : bursts) EXPECT_EQ(gltest::pixel(int(b.x) - 1, 467), 0xFFFFFFFFu) << b.what;
    for (int column : {199, 399, 599, 799}) EXPECT_EQ(gltest::pixel(column, 467), 0xFF000000u) << "between the spots";
    graphics->endFrame();
}
