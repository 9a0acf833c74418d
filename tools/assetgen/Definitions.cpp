// Jobs for the particle effects: one definition file per effect, in the property-list format
// the engine reads, and the particle images they name. Each effect keeps a small budget of live
// particles so the menu and play mode stay smooth.
#include <array>
#include <cmath>
#include <map>
#include <sstream>

#include "Jobs.h"
#include "Widgets.h"

namespace assetgen {

namespace {

// flowerImage uses this in both directions: to lay the petals out in radians and to hand their
// turn to ellipsePath in degrees.
constexpr float kPi = 3.14159265358979f;

using Keys = std::map<std::string, double>;

// One definition file in the making. particleXml turns texture and keys into the text, and
// addDefinitionJobs uses name both as the job's name and as the name of the file it produces.
struct Effect {
    std::string name;
    // Has to be spelled exactly like one of the image jobs in addDefinitionJobs, since nothing
    // here compares the two lists.
    std::string texture;
    // A sorted map, so the keys reach the file in character order whatever order effects() lists
    // them in, and moving a line there leaves the output unchanged. Whole numbers are held as
    // double too; particleXml decides which tag they get.
    Keys keys;
};

// OpenGL's own values for these blend factors; they end up in the files as plain integers.
constexpr int kGlOne = 1, kGlSrcAlpha = 770, kGlOneMinusSrcAlpha = 771;

// Six significant digits hide the noise of a float widened to double: 0.8f arrives as
// 0.800000011920929 and is written as 0.8. Whole values come out without decimals, 36.0 as 36,
// which the integer tags need. From 1000000 upwards the stream would change to exponent form, but
// the values used here stay far below that.
std::string number(double v) {
    std::ostringstream s;
    s.precision(6);
    s << v;
    return s.str();
}

// The text is put together in one pass: header, one line for each key, then the texture. Key names
// and the texture go in without escaping, so they have to stay free of characters with a meaning
// in XML, such as & and <.
std::string particleXml(const Effect& e) {
    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : e.keys) {
        // The tag depends on the key's name, not on its value: maxParticles 36 is written as an
        // integer, while duration -1 is written as a real with the text -1. A new key that must be
        // read as an integer has to be added to this list.
        const bool integer = k == "maxParticles" || k == "emitterType" || k == "blendFuncSource" ||
                             k == "blendFuncDestination" || k == "positionType";
        x << "    <key>" << k << "</key>" << (integer ? "<integer>" : "<real>") << number(v)
          << (integer ? "</integer>" : "</real>") << "\n";
    }
    // Keys holds numbers only, so the texture name is written separately, after the sorted keys
    // and together with the closing tags.
    x << "    <key>textureFileName</key><string>" << e.texture << "</string>\n</dict>\n</plist>\n";
    return x.str();
}

// Spreads a colour over four keys with a common prefix: startColor gives startColorRed,
// startColorGreen, startColorBlue and startColorAlpha. The alpha is taken from the third argument
// and the one inside c is ignored, so a fade to nothing is written as an rgb value with alpha 0.
Keys colour(const char* prefix, Color c, float alpha) {
    const std::string p(prefix);
    return {{p + "Red", c.r}, {p + "Green", c.g}, {p + "Blue", c.b}, {p + "Alpha", alpha}};
}

// insert skips a key that is already present, so the earlier part wins. The entries in effects()
// pass the blend keys first; a blendFuncSource repeated in an entry's own list would be dropped
// without a message. A part that is meant to override another has to stand in front of it.
Keys merged(std::initializer_list<Keys> parts) {
    Keys out;
    for (const Keys& k : parts) out.insert(k.begin(), k.end());
    return out;
}

// Builds the table anew on each call and returns it by value. Angle 90 points up in these files,
// which is why the bubbles rise with 90 and the flowers fall, leaning to the right, with 285. The
// flower loop makes later flowers smaller and faster: start sizes 44, 38 and 32 with speeds 85,
// 100 and 115.
std::vector<Effect> effects() {
    // The particle's colour times its alpha is added to what lies behind it, so overlapping
    // particles grow brighter. The light, sparkle and star effects use this.
    const Keys additive = {{"blendFuncSource", kGlSrcAlpha}, {"blendFuncDestination", kGlOne}};
    // Here the background is first weakened by the particle's alpha: at 0.9 a tenth of it shows
    // through. Powder, flowers and bubbles use this and so keep their own colour over a bright
    // picture.
    const Keys normal = {{"blendFuncSource", kGlSrcAlpha},
                         {"blendFuncDestination", kGlOneMinusSrcAlpha}};
    // When changing an entry, weigh emissionRate against maxParticles. pouder sends out 360 a
    // second for 0.1 seconds, just its 36, and eraserBar1 120 a second for 0.2 seconds, just its
    // 24. lightParticle1 runs for longer than its particles live, so the lifetime counts there: 90
    // a second times 0.9 seconds keeps about 81 alive, under its 90. Entries with duration -1 run
    // without an end and give no emissionRate.
    std::vector<Effect> list;
    // Stars twinkling in place over a wide area (menu, gallery selection, picture list).
    list.push_back({"starTwinkling3.plist", "particle_sparkle.png",
                    merged({additive,
                            colour("startColor", rgb(255, 250, 210), 1),
                            colour("finishColor", rgb(255, 220, 250), 0),
                            {{"maxParticles", 36},
                             {"duration", -1},
                             {"particleLifespan", 1.6},
                             {"particleLifespanVariance", 0.6},
                             {"sourcePositionVariancex", 330},
                             {"sourcePositionVariancey", 260},
                             {"speed", 6},
                             {"angle", 90},
                             {"angleVariance", 180},
                             {"startParticleSize", 50},
                             {"startParticleSizeVariance", 18},
                             {"finishParticleSize", 6},
                             {"rotationStart", 0},
                             {"rotationEnd", 90},
                             {"rotationEndVariance", 45}}})});
    // A band of light that trails behind the sweeping emitter.
    list.push_back({"lightParticle1.plist", "particle_glow.png",
                    merged({additive,
                            colour("startColor", rgb(255, 250, 220), 0.8f),
                            colour("finishColor", rgb(255, 230, 160), 0),
                            {{"maxParticles", 90},
                             {"duration", 3.0},
                             {"emissionRate", 90},
                             {"particleLifespan", 0.9},
                             {"particleLifespanVariance", 0.2},
                             {"sourcePositionVariancex", 360},
                             {"sourcePositionVariancey", 10},
                             {"speed", 10},
                             {"angle", 90},
                             {"angleVariance", 30},
                             {"startParticleSize", 90},
                             {"startParticleSizeVariance", 30},
                             {"finishParticleSize", 30},
                             {"positionType", 0}}})});
    // A puff of coloured powder.
    list.push_back({"pouder.plist", "particle_glow.png",
                    merged({normal,
                            colour("startColor", rgb(255, 200, 230), 0.9f),
                            colour("finishColor", rgb(255, 255, 255), 0),
                            {{"maxParticles", 36},
                             {"duration", 0.1},
                             {"emissionRate", 360},
                             {"particleLifespan", 0.7},
                             {"particleLifespanVariance", 0.2},
                             {"speed", 170},
                             {"speedVariance", 50},
                             {"angle", 90},
                             {"angleVariance", 180},
                             {"startParticleSize", 40},
                             {"startParticleSizeVariance", 10},
                             {"finishParticleSize", 80},
                             {"startColorVarianceRed", 0.1},
                             {"startColorVarianceGreen", 0.3},
                             {"startColorVarianceBlue", 0.2},
                             {"radialAcceleration", -60}}})});
    // Sparkles thrown along the side eraser's band.
    list.push_back({"eraserBar1.plist", "particle_sparkle.png",
                    merged({additive,
                            colour("startColor", rgb(200, 230, 255), 1),
                            colour("finishColor", rgb(255, 255, 255), 0),
                            {{"maxParticles", 24},
                             {"duration", 0.2},
                             {"emissionRate", 120},
                             {"particleLifespan", 0.6},
                             {"particleLifespanVariance", 0.2},
                             {"sourcePositionVariancex", 340},
                             {"sourcePositionVariancey", 12},
                             {"speed", 40},
                             {"speedVariance", 20},
                             {"angle", 90},
                             {"angleVariance", 60},
                             {"gravityy", -60},
                             {"startParticleSize", 26},
                             {"startParticleSizeVariance", 8},
                             {"finishParticleSize", 4}}})});
    // Flowers drifting down from the top of the screen; the emitter stands at the left edge.
    for (int k = 0; k < 3; ++k)
        list.push_back({"flower" + std::to_string(k) + ".plist",
                        "particle_flower" + std::to_string(k) + ".png",
                        merged({normal,
                                colour("startColor", rgb(255, 255, 255), 1),
                                colour("finishColor", rgb(255, 255, 255), 0.6f),
                                {{"maxParticles", 18},
                                 {"duration", -1},
                                 {"particleLifespan", 10},
                                 {"particleLifespanVariance", 1.5},
                                 {"sourcePositionVariancex", 720},
                                 {"sourcePositionVariancey", 10},
                                 {"speed", 85 + 15.0 * k},
                                 {"speedVariance", 20},
                                 {"angle", 285},
                                 {"angleVariance", 12},
                                 {"gravityx", 4},
                                 {"gravityy", -14},
                                 {"startParticleSize", 44 - 6.0 * k},
                                 {"startParticleSizeVariance", 10},
                                 {"finishParticleSize", 36 - 4.0 * k},
                                 {"rotationStart", 0},
                                 {"rotationStartVariance", 180},
                                 {"rotationEnd", 360},
                                 {"rotationEndVariance", 180}}})});
    // Warm light spreading from the centre and turning slowly.
    list.push_back({"sunny4.plist", "particle_glow.png",
                    merged({additive,
                            colour("startColor", rgb(255, 230, 150), 0.35f),
                            colour("finishColor", rgb(255, 200, 120), 0),
                            {{"maxParticles", 36},
                             {"duration", -1},
                             {"emitterType", 1},
                             {"particleLifespan", 3},
                             {"particleLifespanVariance", 0.8},
                             {"maxRadius", 10},
                             {"maxRadiusVariance", 10},
                             {"minRadius", 300},
                             {"rotatePerSecond", 15},
                             {"rotatePerSecondVariance", 8},
                             {"angle", 0},
                             {"angleVariance", 180},
                             {"startParticleSize", 120},
                             {"startParticleSizeVariance", 40},
                             {"finishParticleSize", 260},
                             {"startColorVarianceGreen", 0.1}}})});
    // Stars spiralling out of the centre.
    list.push_back({"effectStar0.plist", "particle_star.png",
                    merged({additive,
                            colour("startColor", rgb(255, 240, 150), 1),
                            colour("finishColor", rgb(255, 150, 220), 0),
                            {{"maxParticles", 50},
                             {"duration", -1},
                             {"emitterType", 1},
                             {"particleLifespan", 3},
                             {"particleLifespanVariance", 0.8},
                             {"maxRadius", 20},
                             {"maxRadiusVariance", 10},
                             {"minRadius", 420},
                             {"rotatePerSecond", 45},
                             {"rotatePerSecondVariance", 15},
                             {"angle", 0},
                             {"angleVariance", 180},
                             {"startParticleSize", 24},
                             {"startParticleSizeVariance", 8},
                             {"finishParticleSize", 48},
                             {"startColorVarianceGreen", 0.2},
                             {"startColorVarianceBlue", 0.4},
                             {"rotationEnd", 360}}})});
    // Fireworks of bubbles and confetti rising from the bottom edge.
    list.push_back({"effect1.plist", "particle_bubble.png",
                    merged({normal,
                            colour("startColor", rgb(255, 255, 255), 0.9f),
                            colour("finishColor", rgb(200, 230, 255), 0),
                            {{"maxParticles", 40},
                             {"duration", -1},
                             {"particleLifespan", 3.5},
                             {"particleLifespanVariance", 1},
                             {"sourcePositionVariancex", 360},
                             {"speed", 160},
                             {"speedVariance", 60},
                             {"angle", 90},
                             {"angleVariance", 15},
                             {"gravityy", 20},
                             {"tangentialAccelVariance", 30},
                             {"startParticleSize", 40},
                             {"startParticleSizeVariance", 20},
                             {"finishParticleSize", 60}}})});
    // Small twinkles round the tiara and round the heart of the picture.
    list.push_back({"tiaraTwinkle2.plist", "particle_sparkle.png",
                    merged({additive,
                            colour("startColor", rgb(255, 255, 220), 1),
                            colour("finishColor", rgb(255, 220, 120), 0),
                            {{"maxParticles", 12},
                             {"duration", -1},
                             {"particleLifespan", 1.2},
                             {"particleLifespanVariance", 0.4},
                             {"sourcePositionVariancex", 60},
                             {"sourcePositionVariancey", 24},
                             {"speed", 4},
                             {"angle", 90},
                             {"angleVariance", 180},
                             {"startParticleSize", 30},
                             {"startParticleSizeVariance", 12},
                             {"finishParticleSize", 4},
                             {"rotationEnd", 180}}})});
    // Against tiaraTwinkle2 above, this one spreads 50 in both directions instead of 60 by 24 and
    // moves at speed 20 instead of 4, so it fills a square area rather than a flat band. Both stay
    // at 12 particles.
    list.push_back({"starTwinkle1.plist", "particle_star.png",
                    merged({additive,
                            colour("startColor", rgb(255, 235, 150), 1),
                            colour("finishColor", rgb(255, 180, 230), 0),
                            {{"maxParticles", 12},
                             {"duration", -1},
                             {"particleLifespan", 1.4},
                             {"particleLifespanVariance", 0.4},
                             {"sourcePositionVariancex", 50},
                             {"sourcePositionVariancey", 50},
                             {"speed", 20},
                             {"angle", 90},
                             {"angleVariance", 180},
                             {"startParticleSize", 26},
                             {"startParticleSizeVariance", 10},
                             {"finishParticleSize", 6},
                             {"rotationEnd", 120},
                             {"rotationEndVariance", 60}}})});
    return list;
}

// --- particle images (white unless the picture is the colour itself, so files can tint them)

Canvas glowImage() {
    Canvas c(64, 64);
    // Squaring the falloff gathers the light in the middle: 1 at t = 0, 0.25 at t = 0.5 and 0 at t
    // = 1. It has to reach zero at the rim, because a radius of 32 touches the edge of the canvas
    // and a remainder would show as a hard border.
    c.radial({32, 32}, 32, {1, 1, 1, 1}, [](float t) { return (1 - t) * (1 - t); });
    return c;
}

Canvas sparkleImage() {
    Canvas c(64, 64);
    // The halo goes down first and at 0.6 alpha, so the opaque four-pointed star, 31 long with an
    // inner radius of 5, stands out on top of it.
    c.radial({32, 32}, 30, {1, 1, 1, 0.6f}, [](float t) { return (1 - t) * (1 - t); });
    c.fill(starPath({32, 32}, 31, 5, 4, 0), {1, 1, 1, 1});
    return c;
}

Canvas starImage() {
    Canvas c(64, 64);
    // This halo falls off in a straight line, leaving 0.5 at t = 0.5 where the squared form leaves
    // 0.25, so that it still shows around the broader star drawn over it.
    c.radial({32, 32}, 32, {1, 1, 1, 0.5f}, [](float t) { return 1 - t; });
    c.fill(starPath({32, 33}, 28, 12, 5), {1, 1, 1, 1});
    return c;
}

Canvas bubbleImage() {
    Canvas c(48, 48);
    c.fill(circlePath({24, 24}, 21), {0.85f, 0.93f, 1, 0.35f});
    // The rim is centred on radius 21 and 3 wide, so it ends 22.5 from the centre and leaves 1.5
    // pixels free inside the 48-pixel canvas. It covers the edge of the pale body, and the glint
    // comes last.
    c.stroke(circlePath({24, 24}, 21), true, 3, {1, 1, 1, 0.95f});
    c.fill(ellipsePath({17, 15}, 5, 3, -30), {1, 1, 1, 0.9f});
    return c;
}

// k has to be 0, 1 or 2, because it indexes petals without a check. The colours are part of these
// images, which is why the flower effects keep their start and finish colours white.
Canvas flowerImage(int k) {
    const std::array<Color, 3> petals = {rgb(255, 170, 205), rgb(255, 235, 110),
                                         rgb(150, 190, 255)};
    Canvas c(64, 64);
    // Flower 1 gets eight slim petals, 45 degrees apart; the other two get five broad ones, 72
    // degrees apart.
    const int n = k == 1 ? 8 : 5;
    for (int j = 0; j < n; ++j) {
        const float a = j * 2 * kPi / n;
        // A petal's centre lies 15 from the middle and its long half-axis is 14, so it reaches
        // from 1 to 29 pixels out and stays within the canvas's half width of 32.
        c.fill(ellipsePath({32 + std::cos(a) * 15, 32 + std::sin(a) * 15}, 14, k == 1 ? 7 : 11,
                           a * 180 / kPi),
               petals[size_t(k)]);
    }
    // Painted after the petals, to cover the place where their inner ends meet.
    c.fill(circlePath({32, 32}, 8), k == 1 ? rgb(255, 160, 60) : rgb(255, 240, 150));
    return c;
}

}  // namespace

// Appends to the caller's list, definitions first and images after them. The definition texts are
// made here and now, while the drawing functions are handed over uncalled.
void addDefinitionJobs(std::vector<Job>& jobs) {
    for (const Effect& e : effects()) {
        const std::string xml = particleXml(e);
        // The lambda keeps its own copies of the name and the text, because e belongs to a
        // temporary list that is gone once the loop ends. The same name is given as the job's
        // name, in its list of outputs and on the resulting file, and the three have to agree.
        jobs.push_back({e.name, {e.name}, [name = e.name, xml](JobResult& r) {
                            r.files.push_back({name, std::vector<uint8_t>(xml.begin(), xml.end())});
                        }});
    }
    jobs.push_back(imageJob("particle_glow.png", glowImage));
    jobs.push_back(imageJob("particle_sparkle.png", sparkleImage));
    jobs.push_back(imageJob("particle_star.png", starImage));
    jobs.push_back(imageJob("particle_bubble.png", bubbleImage));
    // k is captured by value, so that each job still has its own number after the loop has moved
    // on.
    for (int k = 0; k < 3; ++k)
        jobs.push_back(imageJob("particle_flower" + std::to_string(k) + ".png",
                                [k] { return flowerImage(k); }));
}

}  // namespace assetgen
