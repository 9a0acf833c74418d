# Colouring and decorating: the colouring scene, one source file per concern of its one class, and
# the decoration model it shares with saving, reopening and play mode.
target_sources(dabble_app PRIVATE
  colouring/DecorationList.cpp
  colouring/Decorations.cpp
  colouring/Effects.cpp
  colouring/History.cpp
  colouring/Layout.cpp
  colouring/Palette.cpp
  colouring/PlayMode.cpp
  colouring/Reopening.cpp
  colouring/SaveLog.cpp
  colouring/SavedPictureArt.cpp
  colouring/PictureSave.cpp
  colouring/Saving.cpp
  colouring/Strokes.cpp
  colouring/TouchDispatch.cpp
  colouring/Tutorials.cpp
  colouring/TwoFingerTap.cpp
  colouring/Undo.cpp
)
