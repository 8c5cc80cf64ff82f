# The caller's line (tty, stdio, inherited descriptor, loopback socket, with
# the telnet and UTF-8 filters) and the process services around it.
target_sources(platform PRIVATE
  byte_queue.cpp
  line_fd.cpp
  inherited_socket.cpp
  line_tty.cpp
  line_address.cpp
  line_connect.cpp
  line_opener.cpp
  line_choice.cpp
  line_speed.cpp
  telnet_filter.cpp
  line_relay.cpp
  telnet_options.cpp
  utf8_line.cpp
  transmit_buffer.cpp
  signals.cpp
  process.cpp
  commands.cpp
  printer.cpp
  environment.cpp
)


novra_test(line_tests SOURCES
  line_tty_test.cpp
  line_stream_test.cpp
  line_socket_test.cpp
  telnet_filter_test.cpp
  line_relay_test.cpp
  telnet_options_test.cpp
  line_flood_test.cpp
  byte_queue_test.cpp
  utf8_line_test.cpp
  transmit_buffer_test.cpp
  line_address_test.cpp
  line_choice_test.cpp
  line_speed_test.cpp
  LIBS platform novra_testing util)

novra_test(process_tests SOURCES
  commands_test.cpp
  printer_test.cpp
  process_test.cpp
  LIBS platform novra_testing util)
