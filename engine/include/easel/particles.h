// Particle systems loaded from definition files (property-list XML, documented in
// docs/formats.md): gravity and radius modes, emission rate and total, duration or forever,
// life, start/end size, colour and spin with variances, angle, speed, gravity, radial and
// tangential acceleration, position variance, texture, blend, and whether particles stay where
// they were emitted when the emitter moves. Deterministic under the engine's random source.
// A finite system removes itself from its parent when its last particle has died (at the start of
// the next tick, so no update loop loses the node under it).
//
// Uses the current context: its file service and texture cache to load, its random source for
// every variance, its director to schedule updates.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "easel/node.h"
#include "easel/texture.h"

namespace easel {

struct ParticleConfig;  // parsed definition, see particles.cpp

// What the engine makes of a definition file, for tools that check files without running them.
struct ParticleDefinition {
    std::string textureName;  // bare name; a path in the file is cut to its last part
    int maxParticles = 0;     // after the bounds below
    // Each value the engine cut to its bound, in words ("emissionRate 1e+30 cut to 2000"). An
    // effect's sizes and emission rate are bounded, and its particle cap is cut so that all its
    // particles at their largest stay within a drawing budget of sixteen screens a frame; the
    // engine logs the cuts in one line when it loads the file.
    std::vector<std::string> cuts;
};
// Reads definition bytes exactly as ParticleSystem::create does; nothing (with the reason) when
// they are not a property list.
std::optional<ParticleDefinition> readParticleDefinition(std::span<const uint8_t> bytes,
                                                         std::string* error = nullptr);

class ParticleSystem : public Node {
  public:
    // A malformed or missing file logs and yields an empty system that emits nothing.
    static Ptr<ParticleSystem> create(const std::string& plistName);

    [[nodiscard]] bool isActive() const;       // still emitting
    [[nodiscard]] int particleCount() const;   // alive now
    [[nodiscard]] int totalParticles() const;  // the most alive at once
    [[nodiscard]] float duration() const;      // −1: emits until stopped
    // Stops emitting; particles in flight live out their lives.
    void stopSystem();
    // Starts emitting afresh, dropping every particle in flight.
    void resetSystem();
    [[nodiscard]] bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Affine& nodeToTarget) override;
    [[nodiscard]] std::string describe() const override;

    ~ParticleSystem() override;

  protected:
    ParticleSystem();

  private:
    struct Impl;
    void emitParticle();
    void advanceParticles(float dt);
    void removeWhenFinished();

    std::unique_ptr<Impl> impl_;  // keeps the particle arrays out of the header
    bool autoRemove_ = true;
};

}  // namespace easel
