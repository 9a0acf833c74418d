# Artwork store: every persisted key and saved-file name, and the save, delete and read
# transactions of the saved-picture lists.
target_sources(dabble_app PRIVATE
  store/ArtworkKeys.cpp
  store/ArtworkStore.cpp
  store/StoredNumbers.cpp
)
