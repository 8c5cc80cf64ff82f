# DOS file services, the whole-line log append and files renamed into place.
target_sources(platform PRIVATE files.cpp log_append.cpp replacement_file.cpp)
novra_test(platform_files_tests SOURCES files_test.cpp log_append_test.cpp replacement_file_test.cpp LIBS platform novra_testing)
