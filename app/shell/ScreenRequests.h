// What a desktop host asks of the running screens besides touches: undo and redo from the
// keyboard, and keeping the child's work as the app closes. A screen that answers a request
// implements its interface; every other screen is left alone. Both scenes of a transition are
// asked, so a request during a fade reaches the screen that is still there.
#pragma once

#include "easel/scene.h"

namespace dabble {

class AnswersUndoKeys {
  public:
    virtual void undo() = 0;
    virtual void redo() = 0;

  protected:
    ~AnswersUndoKeys() = default;
};

class KeepsWorkOnClose {
  public:
    // The app is closing: whatever the child made that is not saved yet is saved now.
    virtual void keepWorkOnClose() = 0;

  protected:
    ~KeepsWorkOnClose() = default;
};

enum class UndoKey { Undo, Redo };

void pressUndoKey(easel::Scene* running, UndoKey key);
void keepWorkOnClose(easel::Scene* running);

}  // namespace dabble
