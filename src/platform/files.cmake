# DOS file services, the whole-line log append, files renamed into place and
# one run's own work directory.
target_sources(platform PRIVATE files.cpp log_append.cpp replacement_file.cpp work_area.cpp)
novra_test(platform_files_tests SOURCES files_test.cpp log_append_test.cpp replacement_file_test.cpp work_area_test.cpp LIBS platform novra_testing)
