# DOS file services, the whole-line log append, files renamed into place and
# one run's own work directory, files written behind on a thread.
target_sources(platform PRIVATE files.cpp log_append.cpp replacement_file.cpp work_area.cpp write_behind.cpp)
find_package(Threads REQUIRED)
target_link_libraries(platform PUBLIC Threads::Threads)
novra_test(platform_files_tests SOURCES files_test.cpp log_append_test.cpp replacement_file_test.cpp work_area_test.cpp write_behind_test.cpp LIBS platform novra_testing)
