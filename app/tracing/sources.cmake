# Line tracing: the tracing scene, its cleared-area measurement and the stand-in for colouring.
target_sources(dabble_app PRIVATE
  tracing/ColouringPlaceholderScene.cpp
  tracing/DrawingLineScene.cpp
)
