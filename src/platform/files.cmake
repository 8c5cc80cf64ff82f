# target_sources(platform PRIVATE ...) and novra_test(...) for this area.
