#include "door/maintenance/config_editor_fields.h"

#include <algorithm>

namespace door::maintenance {

namespace {
constexpr int kTextWidth = 40;
// Any int's digits and sign ("-2147483648"); the columns to the pick list
// and the port table stay free.
constexpr int kNumberRoom = 11;
// Field 1 ends before the drop-file name at column 42.
constexpr int kTypeRoom = 4;

std::string fitted(std::string_view text, int columns) {
  std::string out(text.substr(0, static_cast<std::size_t>(columns)));
  out.resize(static_cast<std::size_t>(columns), ' ');
  return out;
}
}  // namespace

FieldShape formFieldShape(int field, std::string_view shown) {
  switch (field) {
    case 1: return {1, kTypeRoom};
    case 2:
    case 5:
    case 8: return {kTextWidth, kTextWidth};
    case 3:
    case 10: {
      // As wide as the current value.
      const int width = std::clamp(static_cast<int>(shown.size()), 1, kNumberRoom);
      return {width, kNumberRoom};
    }
    case 7: return {5, kNumberRoom};
    case 12: return {3, 3};
    default: return {1, 1};  // the Y/N fields
  }
}

std::string onForm(std::string_view shown, const FieldShape& shape) { return fitted(shown, shape.room); }

std::string editStart(std::string_view shown, const FieldShape& shape) { return fitted(shown, shape.width); }

}  // namespace door::maintenance
