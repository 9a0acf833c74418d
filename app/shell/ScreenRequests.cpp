/*
 * Passes undo, redo and the closing request to those layers of the running scene that implement
 * the matching interface.
 */
#include "shell/ScreenRequests.h"

#include "shell/PendingWork.h"

namespace dabble {

void pressUndoKey(easel::Scene* running, UndoKey key) {
    // During a fade both scenes' screens may act on one key press.
    forEachScreen<AnswersUndoKeys>(running, [key](AnswersUndoKeys& screen) {
        key == UndoKey::Undo ? screen.undo() : screen.redo();
    });
}

void keepWorkOnClose(easel::Scene* running) {
    forEachScreen<KeepsWorkOnClose>(running,
                                    [](KeepsWorkOnClose& screen) { screen.keepWorkOnClose(); });
}

}  // namespace dabble
