// How each field of the configuration form shows its value and starts its
// editing. A hand-edited file can hold values longer than their field and
// values outside the editor's ranges: a field covers only the columns it
// has on the form, the field editor starts from what fits, and a field the
// sysop types nothing into keeps the stored value unchanged.
#pragma once

#include <string>
#include <string_view>

namespace door::maintenance {

struct FieldShape {
  int width = 1;  // columns the field editor edits
  int room = 1;   // columns the value may cover on the form, never fewer than `width`
};

// Form field 1..13 with its value as the form shows it ("12", "Y", a path).
FieldShape formFieldShape(int field, std::string_view shown);

// The drop-file name of BBS type 2, and a port's base address and
// interrupt in the port table.
inline constexpr FieldShape kDropFileNameShape{12, 12};
inline constexpr FieldShape kPortBaseShape{4, 4};
inline constexpr FieldShape kPortIrqShape{2, 3};

// The value as it stands on the form: cut to the room, blanks to fill it.
std::string onForm(std::string_view shown, const FieldShape& shape);
// What the field editor starts from: the value cut to the width, blanks to fill it.
std::string editStart(std::string_view shown, const FieldShape& shape);

}  // namespace door::maintenance
