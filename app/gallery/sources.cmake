# Gallery: the theme selection, the list of saved pictures with its page turns, and deleting.
target_sources(dabble_app PRIVATE
  gallery/Deleting.cpp
  gallery/GalleryListScene.cpp
  gallery/SelectGalleryScene.cpp
)
