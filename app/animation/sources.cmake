# Play-mode animations: the per-picture accessory animations and the turning Bezier move.
target_sources(dabble_app PRIVATE
  animation/AccAnimation.cpp
  animation/AccRecipes.cpp
  animation/BezierRotateTo.cpp
  animation/Loops.cpp
)
