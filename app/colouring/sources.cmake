# Colouring and decorating: the colouring scene and the decoration model it shares with saving,
# reopening and play mode.
target_sources(dabble_app PRIVATE
  colouring/DecorationList.cpp
)
