# Core: value types, nodes, sprites, actions, director, transitions, log, clock, context.
target_sources(easel PRIVATE
  src/core/action.cpp
  src/core/action_compose.cpp
  src/core/clock.cpp
  src/core/context.cpp
  src/core/director.cpp
  src/core/ease.cpp
  src/core/finger_tracker.cpp
  src/core/log.cpp
  src/core/node.cpp
  src/core/scene.cpp
  src/core/sprite.cpp
  src/core/touch_router.cpp
  src/core/transition.cpp
)
