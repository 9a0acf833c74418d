# Rendering: PNG, textures, the software renderer, render textures, sprite frames, particles.
target_sources(easel PRIVATE
)
