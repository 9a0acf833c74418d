// Scenes, layers and touches.
#include "easel/scene.h"

#include "easel/context.h"

namespace easel {

namespace {

// Scenes, layers and touches need the running director; without a context ctx() stops with
// its reason instead of a scene of size 0 or a touch left in view coordinates.
Size designAreaSize() {
    return ctx().director().windowSize();
}

Vec2 toScene(Vec2 view) {
    return ctx().director().convertToScene(view);
}

}  // namespace

// --- Touch

Vec2 Touch::location() const {
    return toScene(view_);
}
Vec2 Touch::previousLocation() const {
    return toScene(previous_);
}

// --- Scene

Ptr<Scene> Scene::create() {
    return Ptr<Scene>(new Scene());
}

Scene::Scene() {
    setContentSize(designAreaSize());
}

std::string Scene::describe() const {
    return "Scene";
}

// --- Layer

Ptr<Layer> Layer::create() {
    return Ptr<Layer>(new Layer());
}

Layer::Layer() {
    setContentSize(designAreaSize());
}

void Layer::touchesBegan(const TouchSet&) {}
void Layer::touchesMoved(const TouchSet&) {}
void Layer::touchesEnded(const TouchSet&) {}
void Layer::touchesCancelled(const TouchSet& touches) {
    touchesEnded(touches);
}

std::string Layer::describe() const {
    return "Layer";
}

}  // namespace easel
