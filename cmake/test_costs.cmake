# Read by ctest after a test program's discovered tests are added (see
# novra_test): the long tests get a COST, their rough seconds, so that a run
# with no timings from an earlier one (a fresh build, CI) starts them first
# instead of ending on them. Later runs use the times ctest measured.
#
# Suite name, then seconds; a suite's every test (and every instance of a
# parameterised one) gets them.
set(novra_long_suites
  ResultsAtATimedEnd 62
  TimedEndProgram 62
  TransferEnd 61
  LocalSessionEndedByTime 61
  ResultsThroughSocat 11
  TransferLineProgram 6
  ResultsWorkLink 4
  RunWithoutACaller 7
  MaintenanceWaitProgram 7
  CallEnd 6
  Demo 6
  ReleasePackage 6
  SmallSysopTerminal 6
  StartOptionsProgram 5
  ProgramHeadless 5
  IdleProgram 4
  DirectTelnetEntry 4
  DownloadProgram 4
  CallerKeysProgram 4
  TelnetDownload 4
  ResultsDownloadProgram 4
  PauseProgram 4
  FullLogProgram 4
  ListProgram 4
)

foreach(novra_test_name IN LISTS ${novra_costs_target}_TESTS)
  set(novra_rest ${novra_long_suites})
  while(novra_rest)
    list(POP_FRONT novra_rest novra_suite novra_seconds)
    if(novra_test_name MATCHES "(^|/)${novra_suite}\\.")
      set_tests_properties("${novra_test_name}" PROPERTIES COST ${novra_seconds})
      break()
    endif()
  endwhile()
endforeach()
