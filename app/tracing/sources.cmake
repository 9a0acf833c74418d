# Line tracing: the tracing scene and its cleared-area measurement.
target_sources(dabble_app PRIVATE
  tracing/DrawingLineScene.cpp
)
