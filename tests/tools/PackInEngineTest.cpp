// The generated definitions as the engine reads them: every particle effect emits within its
// budget and every sprite sheet yields the frames the app asks for, with no missing-asset line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Harness.h"
#include "Manifest.h"
#include "easel/particles.h"
#include "easel/scene.h"
#include "easel/sprite_frame.h"

namespace {

bool havePack() {
    const char* dir = std::getenv("DABBLE_ASSETS");
    return dir && *dir;
}

}  // namespace

TEST(PackInEngine, EveryParticleEffectEmitsWithinItsBudget) {
    if (!havePack()) GTEST_SKIP() << "no generated pack in DABBLE_ASSETS";
    dabble::test::Harness h;
    h.setDesignResolution({720, 1280});
    easel::Ptr<easel::Scene> scene = easel::Scene::create();
    std::vector<std::pair<std::string, easel::ParticleSystem*>> effects;
    for (const assetgen::AssetEntry& e : assetgen::manifest()) {
        if (e.kind != assetgen::AssetKind::Particle) continue;
        easel::Ptr<easel::ParticleSystem> ps = easel::ParticleSystem::create(e.name);
        ps->setPosition({360, 640});
        ps->setAutoRemoveOnFinish(false);
        effects.push_back({e.name, ps.get()});
        scene->addChild(ps);
    }
    ASSERT_EQ(effects.size(), 12u);
    h.runScene(scene);
    // Watch three seconds: short bursts (the powder puff) live for a moment, slow emitters
    // (falling flowers) start with a particle or two.
    std::vector<int> most(effects.size(), 0);
    for (int step = 0; step < 30; ++step) {
        h.advance(0.1);
        for (size_t i = 0; i < effects.size(); ++i) {
            const auto& [name, ps] = effects[i];
            EXPECT_LE(ps->particleCount(), 100) << name << " exceeds its particle budget";
            most[i] = std::max(most[i], ps->particleCount());
        }
    }
    for (size_t i = 0; i < effects.size(); ++i)
        EXPECT_GT(most[i], 0) << effects[i].first << " emits nothing";
    EXPECT_FALSE(h.logged("missing asset")) << "an effect or its texture failed to load";
}

TEST(PackInEngine, EverySpriteSheetYieldsTheFramesTheAppAsksFor) {
    if (!havePack()) GTEST_SKIP() << "no generated pack in DABBLE_ASSETS";
    dabble::test::Harness h;
    easel::SpriteFrameCache& frames = h.context().spriteFrames();
    for (const assetgen::AssetEntry& e : assetgen::manifest()) {
        if (e.kind != assetgen::AssetKind::SpriteSheet) continue;
        ASSERT_TRUE(frames.addSpriteFramesWithFile(e.name)) << e.name;
        for (const std::string& name : e.frames) {
            const easel::SpriteFrame* f = frames.frame(name);
            ASSERT_NE(f, nullptr) << e.name << " lacks " << name;
            EXPECT_GT(f->rect.size.width, 0) << name;
            EXPECT_GT(f->texture->width(), 0) << name << ": its texture did not load";
        }
    }
    EXPECT_FALSE(h.logged("missing asset"));
}
