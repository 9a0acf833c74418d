// Scenes, layers and touches.
#include "easel/scene.h"

#include "easel/context.h"

namespace easel {

namespace {

Size designAreaSize() {
    return Context::hasCurrent() ? ctx().director().windowSize() : Size();
}

Vec2 toScene(Vec2 view) {
    return Context::hasCurrent() ? ctx().director().convertToScene(view) : view;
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
