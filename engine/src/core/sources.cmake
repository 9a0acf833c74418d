# Core: value types, nodes, sprites, actions, director, transitions, log, clock, context.
target_sources(easel PRIVATE
)
