# DOS file services.
target_sources(platform PRIVATE files.cpp replacement_file.cpp)
novra_test(platform_files_tests SOURCES files_test.cpp replacement_file_test.cpp LIBS platform novra_testing)
