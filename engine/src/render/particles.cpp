// Particle systems: definition parsing, emission, simulation and drawing.
#include "easel/particles.h"

#include <algorithm>
#include <cmath>

#include "easel/context.h"
#include "easel/renderer.h"
#include "render/plist.h"

namespace easel {

enum class EmitterMode { Gravity, Radius };
// Where a particle's position is anchored: the world, the emitter's parent, or the emitter.
enum class ParticlePositioning { Free, Relative, Grouped };

struct Ranged {
    float value = 0, variance = 0;
};

struct ParticleConfig {
    int maxParticles = 0;
    float duration = -1;
    float emissionRate = 0;
    EmitterMode mode = EmitterMode::Gravity;
    ParticlePositioning positioning = ParticlePositioning::Free;
    Ranged life, angle, startSize, endSize, startSpin, endSpin;
    bool endSizeSameAsStart = true;
    Vec2 positionVariance;
    Ranged startColor[4], endColor[4];
    // gravity mode
    Ranged speed, radialAccel, tangentialAccel;
    Vec2 gravity;
    // radius mode
    Ranged startRadius, endRadius, degreesPerSecond;
    std::string textureName;
    BlendFunc blend = BlendFunc::alphaPremultiplied();
};

namespace {

// A damaged or careless file must not reserve memory for millions of particles.
constexpr int kMaxParticlesLimit = 10000;

struct Particle {
    Vec2 origin;       // emission point: world or parent coordinates, by positioning
    Vec2 pos;          // offset from the origin, in the emitter's own units
    Vec2 spawnOffset;  // where in the emission box it was born; radius mode circles around it
    Vec2 velocity;
    float color[4], colorDelta[4];
    float size, sizeDelta;
    float spin, spinDelta;
    float life;
    float radialAccel, tangentialAccel;
    float angle, degreesPerSecond, radius, radiusDelta;  // radius mode, angle in degrees
};

Ranged readRanged(const PlistDict& d, const char* key, const char* varianceKey, float fallback) {
    return {d.number(key, fallback), d.number(varianceKey, 0)};
}

// GL enum numbers of the blend factors. Textures and vertex colours are premultiplied, so a
// source factor of SRC_ALPHA is already applied and becomes ONE.
std::optional<BlendFactor> blendFactorFromGl(int gl) {
    switch (gl) {
        case 0:
            return BlendFactor::ZERO;
        case 1:
            return BlendFactor::ONE;
        case 0x300:
            return BlendFactor::SRC_COLOR;
        case 0x301:
            return BlendFactor::ONE_MINUS_SRC_COLOR;
        case 0x302:
            return BlendFactor::SRC_ALPHA;
        case 0x303:
            return BlendFactor::ONE_MINUS_SRC_ALPHA;
        case 0x304:
            return BlendFactor::DST_ALPHA;
        case 0x305:
            return BlendFactor::ONE_MINUS_DST_ALPHA;
        case 0x306:
            return BlendFactor::DST_COLOR;
        case 0x307:
            return BlendFactor::ONE_MINUS_DST_COLOR;
        default:
            return std::nullopt;
    }
}

BlendFunc readBlend(const PlistDict& d) {
    const std::optional<BlendFactor> src = blendFactorFromGl(d.integer("blendFuncSource", 0x302));
    const std::optional<BlendFactor> dst =
        blendFactorFromGl(d.integer("blendFuncDestination", 0x303));
    if (!src || !dst) return BlendFunc::alphaPremultiplied();
    return {*src == BlendFactor::SRC_ALPHA ? BlendFactor::ONE : *src, *dst};
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void readColors(const PlistDict& d, ParticleConfig& c) {
    static const char* const kChannels[4] = {"Red", "Green", "Blue", "Alpha"};
    for (int i = 0; i < 4; ++i) {
        const std::string ch = kChannels[i];
        c.startColor[i] =
            readRanged(d, ("startColor" + ch).c_str(), ("startColorVariance" + ch).c_str(), 1);
        c.endColor[i] = readRanged(d, ("finishColor" + ch).c_str(),
                                   ("finishColorVariance" + ch).c_str(), c.startColor[i].value);
    }
}

ParticleConfig readConfig(const PlistDict& d) {
    ParticleConfig c;
    c.maxParticles = std::max(0, d.integer("maxParticles", 0));
    c.duration = d.number("duration", -1);
    c.mode = d.integer("emitterType", 0) == 1 ? EmitterMode::Radius : EmitterMode::Gravity;
    const int positionType = d.integer("positionType", 0);
    c.positioning = positionType == 1   ? ParticlePositioning::Relative
                    : positionType == 2 ? ParticlePositioning::Grouped
                                        : ParticlePositioning::Free;
    c.life = readRanged(d, "particleLifespan", "particleLifespanVariance", 0);
    const float defaultRate = c.life.value > 0 ? float(c.maxParticles) / c.life.value : 0;
    c.emissionRate = std::max(0.0f, d.number("emissionRate", defaultRate));
    c.angle = readRanged(d, "angle", "angleVariance", 0);
    c.positionVariance = {d.number("sourcePositionVariancex", 0),
                          d.number("sourcePositionVariancey", 0)};
    c.startSize = readRanged(d, "startParticleSize", "startParticleSizeVariance", 0);
    c.endSize = readRanged(d, "finishParticleSize", "finishParticleSizeVariance", -1);
    c.endSizeSameAsStart = c.endSize.value == -1;
    c.startSpin = readRanged(d, "rotationStart", "rotationStartVariance", 0);
    c.endSpin = readRanged(d, "rotationEnd", "rotationEndVariance", c.startSpin.value);
    readColors(d, c);
    c.speed = readRanged(d, "speed", "speedVariance", 0);
    c.gravity = {d.number("gravityx", 0), d.number("gravityy", 0)};
    c.radialAccel = readRanged(d, "radialAcceleration", "radialAccelVariance", 0);
    c.tangentialAccel = readRanged(d, "tangentialAcceleration", "tangentialAccelVariance", 0);
    c.startRadius = readRanged(d, "maxRadius", "maxRadiusVariance", 0);
    c.endRadius = readRanged(d, "minRadius", "minRadiusVariance", 0);
    c.degreesPerSecond = readRanged(d, "rotatePerSecond", "rotatePerSecondVariance", 0);
    c.textureName = baseName(d.string("textureFileName"));
    c.blend = readBlend(d);
    return c;
}

// What one frame of an effect may cover at most, in squared points: sixteen screens of the
// large layout. A particle's size is the side of its square, so count × size² bounds the area.
constexpr double kDrawBudget = 16.0 * 720 * 1280;
// The largest particle and the fastest emission any effect has a use for.
constexpr float kMaxParticleSize = 1024;
constexpr float kMaxEmissionRate = 2000;
// The longest a particle is worth living: an hour, longer than any screen stays open.
constexpr float kMaxLifespan = 3600;

// Cuts a value to its bound and says so in `cuts`.
void bound(float& value, float limit, const char* what, std::vector<std::string>& cuts) {
    if (std::fabs(value) <= limit) return;
    cuts.push_back(
        format("%s %g cut to %g", what, double(value), double(std::copysign(limit, value))));
    value = std::copysign(limit, value);
}

// Bounds what a definition may cost and what can be shown: the particle cap, sizes, the emission
// rate, the lifespan, then the cap again so that every particle at its largest still fits the
// drawing budget.
std::vector<std::string> boundConfig(ParticleConfig& c) {
    std::vector<std::string> cuts;
    if (c.maxParticles > kMaxParticlesLimit) {
        cuts.push_back(format("maxParticles %d cut to %d", c.maxParticles, kMaxParticlesLimit));
        c.maxParticles = kMaxParticlesLimit;
    }
    bound(c.startSize.value, kMaxParticleSize, "startParticleSize", cuts);
    bound(c.startSize.variance, kMaxParticleSize, "startParticleSizeVariance", cuts);
    if (!c.endSizeSameAsStart) {
        bound(c.endSize.value, kMaxParticleSize, "finishParticleSize", cuts);
        bound(c.endSize.variance, kMaxParticleSize, "finishParticleSizeVariance", cuts);
    }
    bound(c.emissionRate, kMaxEmissionRate, "emissionRate", cuts);
    bound(c.life.value, kMaxLifespan, "particleLifespan", cuts);
    bound(c.life.variance, kMaxLifespan, "particleLifespanVariance", cuts);
    // Sizes move in a straight line from birth to death, so the larger end bounds a particle.
    const double largest = std::max(
        {1.0, double(c.startSize.value) + std::fabs(c.startSize.variance),
         c.endSizeSameAsStart ? 0.0 : double(c.endSize.value) + std::fabs(c.endSize.variance)});
    const int affordable = std::max(1, int(std::min(kDrawBudget / (largest * largest), 1e9)));
    if (c.maxParticles > affordable) {
        cuts.push_back(format("maxParticles %d cut to %d to stay within the drawing budget",
                              c.maxParticles, affordable));
        c.maxParticles = affordable;
    }
    return cuts;
}

std::optional<ParticleConfig> parseConfig(std::span<const uint8_t> bytes, std::string& error,
                                          std::vector<std::string>& cuts) {
    pugi::xml_document doc;
    if (!parsePlist(bytes, doc, &error)) return std::nullopt;
    ParticleConfig config = readConfig(plistRoot(doc));
    cuts = boundConfig(config);
    return config;
}

std::optional<ParticleConfig> loadConfig(const std::string& plistName) {
    Context& context = ctx();
    const std::optional<std::vector<uint8_t>> bytes = context.files().readAsset(plistName);
    if (!bytes) {
        context.log().print("missing asset: %s", plistName.c_str());
        return std::nullopt;
    }
    std::string error;
    std::vector<std::string> cuts;
    std::optional<ParticleConfig> config = parseConfig(*bytes, error, cuts);
    if (!config) {
        context.log().print("missing asset: %s (bad particle file: %s)", plistName.c_str(),
                            error.c_str());
        return std::nullopt;
    }
    if (!cuts.empty()) {
        std::string all;
        for (const std::string& cut : cuts) all += (all.empty() ? "" : ", ") + cut;
        context.log().print("%s: %s", plistName.c_str(), all.c_str());
    }
    return config;
}

// Turns clockwise by `degrees` (as every rotation of the engine) about `centre`.
Affine spinAround(Vec2 centre, float degrees) {
    const float rad = degreesToRadians(degrees);
    const float cs = std::cos(rad), sn = std::sin(rad);
    return {cs, -sn, sn, cs, centre.x, centre.y};
}

// A particle's straight colour, times the node's opacity and tint, premultiplied.
Color4B vertexColour(const float rgba[4], uint8_t opacity, Color3B tint) {
    const float a = std::clamp(rgba[3] * (opacity / 255.0f), 0.0f, 1.0f);
    auto byte = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return {byte(rgba[0] * a * (tint.r / 255.0f)), byte(rgba[1] * a * (tint.g / 255.0f)),
            byte(rgba[2] * a * (tint.b / 255.0f)), byte(a)};
}

// A value drawn once at birth: value + variance·u, u uniform in [−1, 1].
float vary(Random& random, const Ranged& r) {
    const float u = float(double(random.next()) / 4294967295.0 * 2.0 - 1.0);
    return r.value + r.variance * u;
}

}  // namespace

struct ParticleSystem::Impl {
    std::string name;
    ParticleConfig config;
    Ptr<Texture> texture;
    std::vector<Particle> particles;
    bool active = false;
    bool removalPosted = false;
    float elapsed = 0;
    float emitCounter = 0;
};

ParticleSystem::ParticleSystem() : impl_(std::make_unique<Impl>()) {}
ParticleSystem::~ParticleSystem() = default;

Ptr<ParticleSystem> ParticleSystem::create(const std::string& plistName) {
    Ptr<ParticleSystem> system(new ParticleSystem());
    Impl& impl = *system->impl_;
    impl.name = plistName;
    if (std::optional<ParticleConfig> config = loadConfig(plistName)) {
        impl.config = std::move(*config);
        impl.active = impl.config.maxParticles > 0;
        impl.particles.reserve(size_t(impl.config.maxParticles));
        if (!impl.config.textureName.empty()) {
            impl.texture = ctx().textures().addImage(impl.config.textureName);
        }
        system->setBlendFunc(impl.config.blend);
    } else {
        // An effect that never was should not vanish under a caller that still points at it.
        system->autoRemove_ = false;
    }
    return system;
}

bool ParticleSystem::isActive() const {
    return impl_->active;
}
int ParticleSystem::particleCount() const {
    return int(impl_->particles.size());
}
int ParticleSystem::totalParticles() const {
    return impl_->config.maxParticles;
}
float ParticleSystem::duration() const {
    return impl_->config.duration;
}

void ParticleSystem::stopSystem() {
    impl_->active = false;
    impl_->elapsed = impl_->config.duration;
    impl_->emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    impl_->active = impl_->config.maxParticles > 0;
    impl_->elapsed = 0;
    impl_->emitCounter = 0;
    impl_->particles.clear();
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::emitParticle() {
    const ParticleConfig& c = impl_->config;
    Random& random = ctx().random();
    Particle p{};
    switch (c.positioning) {
        case ParticlePositioning::Free:
            p.origin = convertToWorldSpace({0, 0});
            break;
        case ParticlePositioning::Relative:
            p.origin = nodeToParentTransform().apply({0, 0});
            break;
        case ParticlePositioning::Grouped:
            break;
    }
    p.spawnOffset = {c.positionVariance.x * vary(random, {0, 1}),
                     c.positionVariance.y * vary(random, {0, 1})};
    p.pos = p.spawnOffset;
    p.life = std::max(0.0f, vary(random, c.life));
    const float life = std::max(p.life, 1e-6f);
    for (int i = 0; i < 4; ++i) {
        const float start = std::clamp(vary(random, c.startColor[i]), 0.0f, 1.0f);
        const float end = std::clamp(vary(random, c.endColor[i]), 0.0f, 1.0f);
        p.color[i] = start;
        p.colorDelta[i] = (end - start) / life;
    }
    p.size = std::max(0.0f, vary(random, c.startSize));
    const float endSize = c.endSizeSameAsStart ? p.size : std::max(0.0f, vary(random, c.endSize));
    p.sizeDelta = (endSize - p.size) / life;
    p.spin = vary(random, c.startSpin);
    p.spinDelta = (vary(random, c.endSpin) - p.spin) / life;
    const float angle = vary(random, c.angle);
    if (c.mode == EmitterMode::Gravity) {
        const float speed = vary(random, c.speed);
        const float rad = degreesToRadians(angle);
        p.velocity = Vec2{std::cos(rad), std::sin(rad)} * speed;
        p.radialAccel = vary(random, c.radialAccel);
        p.tangentialAccel = vary(random, c.tangentialAccel);
    } else {
        p.angle = angle;
        p.radius = vary(random, c.startRadius);
        p.radiusDelta = (vary(random, c.endRadius) - p.radius) / life;
        p.degreesPerSecond = vary(random, c.degreesPerSecond);
        const float rad = degreesToRadians(angle);
        p.pos = p.spawnOffset + Vec2{std::cos(rad), std::sin(rad)} * p.radius;
    }
    impl_->particles.push_back(p);
}

void ParticleSystem::advanceParticles(float dt) {
    const ParticleConfig& c = impl_->config;
    std::vector<Particle>& particles = impl_->particles;
    for (size_t i = 0; i < particles.size();) {
        Particle& p = particles[i];
        p.life -= dt;
        if (p.life <= 0) {
            p = particles.back();
            particles.pop_back();
            continue;
        }
        if (c.mode == EmitterMode::Gravity) {
            const float length = p.pos.length();
            const Vec2 radial = length > 0 ? p.pos / length : Vec2{};
            const Vec2 tangential{-radial.y, radial.x};
            p.velocity +=
                (radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity) * dt;
            p.pos += p.velocity * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.radiusDelta * dt;
            const float rad = degreesToRadians(p.angle);
            p.pos = p.spawnOffset + Vec2{std::cos(rad), std::sin(rad)} * p.radius;
        }
        for (int k = 0; k < 4; ++k)
            p.color[k] = std::clamp(p.color[k] + p.colorDelta[k] * dt, 0.0f, 1.0f);
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.spin += p.spinDelta * dt;
        ++i;
    }
}

void ParticleSystem::update(float dt) {
    Impl& impl = *impl_;
    const ParticleConfig& c = impl.config;
    // Particles in flight move first, so one that dies this frame frees its place for a newborn
    // that starts from its birth state.
    advanceParticles(dt);
    if (impl.active && c.emissionRate > 0) {
        const float interval = 1.0f / c.emissionRate;
        impl.emitCounter += dt;
        while (int(impl.particles.size()) < c.maxParticles && impl.emitCounter > interval) {
            emitParticle();
            impl.emitCounter -= interval;
        }
        // A full system does not bank emissions for later bursts.
        impl.emitCounter = std::min(impl.emitCounter, interval);
    }
    if (impl.active) {
        impl.elapsed += dt;
        if (c.duration >= 0 && impl.elapsed > c.duration) stopSystem();
    }
    removeWhenFinished();
}

void ParticleSystem::removeWhenFinished() {
    Impl& impl = *impl_;
    if (impl.active || !impl.particles.empty() || !autoRemove_ || impl.removalPosted) return;
    impl.removalPosted = true;
    // Removing now would pull the node out from under the director's update loop.
    ctx().director().mainThreadQueue().post([self = Ptr<ParticleSystem>(this)] {
        if (self->parent() && !self->isActive() && self->particleCount() == 0) {
            self->removeFromParent();
        }
        self->impl_->removalPosted = false;
    });
}

void ParticleSystem::draw(Renderer& renderer, const Affine& nodeToTarget) {
    const Impl& impl = *impl_;
    if (impl.particles.empty()) return;
    const Texture* texture = impl.texture.get();
    if (texture && texture->isPlaceholder()) return;  // missing image: logged, draws nothing
    // Maps a particle's anchoring space (world, parent or none) to the emitter's own.
    Affine originToNode = Affine::identity();
    if (impl.config.positioning == ParticlePositioning::Free) originToNode = worldToNodeTransform();
    if (impl.config.positioning == ParticlePositioning::Relative) {
        originToNode = parentToNodeTransform();
    }
    const bool anchored = impl.config.positioning != ParticlePositioning::Grouped;

    QuadDraw quad;
    quad.texture = texture;
    // The particle's size is the longer side of its image; the image keeps its proportions.
    Size shape{1, 1};
    if (texture) {
        quad.texRect = {0, 0, float(texture->width()), float(texture->height())};
        const float longer = float(std::max(texture->width(), texture->height()));
        shape = {float(texture->width()) / longer, float(texture->height()) / longer};
    }
    quad.blend = blendFunc();
    for (const Particle& p : impl.particles) {
        if (p.size <= 0) continue;
        const Vec2 centre = anchored ? originToNode.apply(p.origin) + p.pos : p.pos;
        // Speeds and accelerations are not bounded, so a particle may fly off to infinity.
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(p.spin))
            continue;
        quad.size = {p.size * shape.width, p.size * shape.height};
        quad.transform = nodeToTarget * spinAround(centre, p.spin) *
                         Affine::translation({-quad.size.width / 2, -quad.size.height / 2});
        quad.color = vertexColour(p.color, opacity(), color());
        renderer.drawQuad(quad);
    }
}

std::optional<ParticleDefinition> readParticleDefinition(std::span<const uint8_t> bytes,
                                                         std::string* error) {
    std::string why;
    std::vector<std::string> cuts;
    const std::optional<ParticleConfig> config = parseConfig(bytes, why, cuts);
    if (!config) {
        if (error) *error = why;
        return std::nullopt;
    }
    return ParticleDefinition{config->textureName, config->maxParticles, std::move(cuts)};
}

std::string ParticleSystem::describe() const {
    return format("ParticleSystem %s (%d alive)", impl_->name.c_str(), particleCount());
}

}  // namespace easel
