# DOS file services.
target_sources(platform PRIVATE files.cpp)
novra_test(platform_files_tests SOURCES files_test.cpp LIBS platform)
