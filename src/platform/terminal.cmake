# The sysop's terminal: CP437 glyphs, the screen renderer, the key decoder
# and the terminal itself (raw mode, keyboard, display caps).
target_sources(platform PRIVATE
  cp437.cpp
  terminal_renderer.cpp
  key_decoder.cpp
  terminal_keyboard.cpp
  terminal.cpp
)

novra_test(terminal_tests SOURCES
  cp437_test.cpp
  terminal_renderer_test.cpp
  key_decoder_test.cpp
  terminal_test.cpp
  LIBS platform novra_testing util)
