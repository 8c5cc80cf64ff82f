# DOS file services and the whole-line log append.
target_sources(platform PRIVATE files.cpp log_append.cpp)
novra_test(platform_files_tests SOURCES files_test.cpp log_append_test.cpp LIBS platform novra_testing)
