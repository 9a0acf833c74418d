# Picture selection: the picture list of a theme.
target_sources(dabble_app PRIVATE
  picturelist/DrawingListScene.cpp
)
