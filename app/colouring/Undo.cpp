// Undo and redo on the colouring screen. Each touch that changes the picture (a stroke, a band of
// the side eraser, a decoration placed, moved, dragged off or popped) is one step of the history,
// recorded when its finger lifts; the sparkles baked a moment later join that step. A request
// that comes while a touch is under way waits for it to end. Undo reaches into the canvas and the
// decoration lists only: the screen's own rules, sounds and effects go on as if it were not there.
#include <utility>

#include "colouring/DrawingScene.h"
#include "easel/context.h"
#include "easel/log.h"
#include "shell/Globals.h"
#include "shell/Sprites.h"

namespace {

using easel::TouchPhase;
using easel::TouchSet;

double clockSeconds() {
    const easel::WallTime now = easel::ctx().clock().now();
    return double(now.seconds) + double(now.microseconds) / 1e6;
}

// Makes the list show the kept decorations. Those that stand as kept (the same image at the same
// resting scale, in the same order) only move; from the first that differs on, the list is made
// again, each decoration as it looks once its animations are over.
void restoreList(dabble::DecorationList& list, const std::vector<dabble::KeptDecoration>& live,
                 const std::vector<dabble::KeptDecoration>& kept) {
    int same = 0;
    while (same < list.count() && same < int(kept.size()) &&
           live[size_t(same)].name == kept[size_t(same)].name &&
           live[size_t(same)].restScale == kept[size_t(same)].restScale)
        ++same;
    while (list.count() > same) list.removeAt(list.count() - 1);
    for (int j = 0; j < same; ++j) list.at(j)->setPosition(kept[size_t(j)].position);
    for (size_t j = size_t(same); j < kept.size(); ++j) {
        const dabble::KeptDecoration& decoration = kept[j];
        easel::Ptr<easel::Sprite> sprite =
            dabble::makeSprite(decoration.name, decoration.position, 1);
        sprite->setScale(decoration.restScale.x, decoration.restScale.y);
        list.place(std::move(sprite), decoration.name);
    }
}

}  // namespace

// --- requests

void DrawingScene::undo() {
    requestHistory(HistoryRequest::Undo);
}

void DrawingScene::redo() {
    requestHistory(HistoryRequest::Redo);
}

void DrawingScene::requestHistory(HistoryRequest request) {
    if (isLeaving || play_.isOn || howTo_.isOpen) return;
    undo_.requests.push_back(request);
    if (!isTouchUnderWay()) runHistoryRequests();
}

bool DrawingScene::isTouchUnderWay() const {
    return touch_.finger.isTracking() || undo_.stepAwaitsTap;
}

void DrawingScene::runHistoryRequests() {
    std::vector<HistoryRequest> requests;
    requests.swap(undo_.requests);
    // The touch that ended may have opened play mode or the how-to overlay, or left the screen.
    if (isLeaving || play_.isOn || howTo_.isOpen) return;
    for (HistoryRequest request : requests) applyHistoryRequest(request);
}

void DrawingScene::applyHistoryRequest(HistoryRequest request) {
    if (!picture_.canvas) return;
    // Sparkles still waiting to be baked belong to the newest step: baked now, they go with it.
    if (strokes_.sparkleLayer && !strokes_.sparkleLayer->children().empty()) {
        strokes_.doneBtn->stopAllActions();
        removeTwinkleSp();
        undo_.history.fold(std::as_const(*picture_.canvas).target(), decorationSnapshot(),
                           picture_.canvas->version());
    }
    easel::RenderTarget& canvas = picture_.canvas->target();
    const bool applied =
        request == HistoryRequest::Undo ? undo_.history.undo(canvas) : undo_.history.redo(canvas);
    if (applied) showDecorations(undo_.history.decorations());
}

// --- closing

bool DrawingScene::hasUnsavedChanges() const {
    return undo_.history.version() != undo_.savedVersion;
}

void DrawingScene::keepWorkOnClose() {
    // Leaving the screen by its back button gives the picture up; a touch still under way ends
    // with the app and counts as a step.
    if (isLeaving) return;
    finishSave();  // a camera save under way lands first; it may already keep every change
    if (isTouchUnderWay()) {
        undo_.stepAwaitsTap = false;
        recordStep();
    }
    if (!hasUnsavedChanges()) return;
    // The gallery shows the picture as the child coloured it, not the show or the overlay over it.
    if (play_.isOn) leavePlayMode();
    const bool overlaid = howTo_.layer && howTo_.layer->isVisible();
    if (howTo_.layer) howTo_.layer->setVisible(false);
    const bool saved = takeScreenShot(Flash::No, dabble::PictureSave::Where::Now);
    if (howTo_.layer) howTo_.layer->setVisible(overlaid);
    easel::Log& log = easel::ctx().log();
    if (saved)
        log.print("closing: the changed picture was saved to the gallery of theme %d",
                  g_selectedThemeNum);
    else
        log.line("closing: the changed picture could not be saved");
}

// --- steps

void DrawingScene::startHistory() {
    if (picture_.canvas)
        undo_.history.start(std::as_const(*picture_.canvas).target(), decorationSnapshot(),
                            picture_.canvas->version());
    undo_.savedVersion = undo_.history.version();
}

void DrawingScene::recordStep() {
    if (picture_.canvas)
        undo_.history.record(std::as_const(*picture_.canvas).target(), decorationSnapshot(),
                             picture_.canvas->version());
}

void DrawingScene::foldBakeIntoStep() {
    // Baked while a touch is under way, the sparkles go with that touch's step instead.
    if (!picture_.canvas || isTouchUnderWay()) return;
    undo_.history.fold(std::as_const(*picture_.canvas).target(), decorationSnapshot(),
                       picture_.canvas->version());
}

void DrawingScene::watchTouchesForHistory(const TouchSet& touches, TouchPhase phase) {
    if (touches.empty() || !undo_.history.isStarted()) return;
    const double now = clockSeconds();
    switch (phase) {
        case TouchPhase::Began: {
            // A finger going down after the touch's own finger lifted ends the wait for a tap.
            if (undo_.stepAwaitsTap) {
                undo_.stepAwaitsTap = false;
                recordStep();
                runHistoryRequests();
            }
            const bool allowed = !isLeaving && !play_.isOn && !howTo_.isOpen &&
                                 isOnPicture(touches.front().location(), isPanelRaised());
            undo_.tap.began(touches, now, allowed);
            return;
        }
        case TouchPhase::Moved:
            undo_.tap.moved(touches);
            return;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            const bool ownerLifts = touch_.finger.find(touches) != nullptr;
            if (undo_.tap.ended(touches, now) && !isLeaving && !play_.isOn && !howTo_.isOpen) {
                // What the tap's first finger did is not kept, and the step before it goes.
                undo_.stepAwaitsTap = false;
                if (picture_.canvas) undo_.history.revert(picture_.canvas->target());
                showDecorations(undo_.history.decorations());
                undo_.requests.insert(undo_.requests.begin(), HistoryRequest::Undo);
            } else if (ownerLifts && undo_.tap.mayComplete(now)) {
                undo_.stepAwaitsTap = true;
                return;
            } else if (ownerLifts || undo_.stepAwaitsTap) {
                undo_.stepAwaitsTap = false;
                recordStep();
            }
            if (ownerLifts || !touch_.finger.isTracking()) runHistoryRequests();
            return;
        }
    }
}

// --- decorations

dabble::DecorationSnapshot DrawingScene::decorationSnapshot() const {
    // Only a bubble still popping in stands at another scale than the one it comes to rest at.
    auto restingScale = [this](const easel::Sprite& sprite, bool isBubble) -> easel::Vec2 {
        if (isBubble && sprite.runningActionCount() > 0)
            if (auto settled = decorations_.settledScales.find(&sprite);
                settled != decorations_.settledScales.end())
                return {settled->second, settled->second};
        return {sprite.scaleX(), sprite.scaleY()};
    };
    auto keep = [&](const dabble::DecorationList& list, bool isBubble) {
        std::vector<dabble::KeptDecoration> kept;
        for (int j = 0; j < list.count(); ++j) {
            const easel::Sprite& sprite = *list.at(j);
            kept.push_back({list.name(j), sprite.position(), restingScale(sprite, isBubble)});
        }
        return kept;
    };
    return {keep(decorations_.accessories, false), keep(decorations_.bubbles, true)};
}

void DrawingScene::showDecorations(const dabble::DecorationSnapshot& decorations) {
    const dabble::DecorationSnapshot live = decorationSnapshot();
    restoreList(decorations_.accessories, live.accessories, decorations.accessories);
    restoreList(decorations_.bubbles, live.bubbles, decorations.bubbles);
}
