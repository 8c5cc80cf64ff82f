// The columns each form field edits and covers, for values that fit and
// for hand-edited ones that do not.
#include "door/maintenance/config_editor_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace door::maintenance {
namespace {

struct ShapeCase {
  const char* name;
  int field;
  std::string shown;
  int width, room;
  std::string start;   // what the field editor starts from
  std::string onForm;  // what the form shows
};

const std::string k73 = std::string(33, 'N') + std::string(40, 'o');  // 73 characters
const std::string kLongPath = "/srv/bbs/doors/novradex/lists/of/the/month/december/";

const ShapeCase kShapes[] = {
    {"TypeInRange", 1, "3", 1, 4, "3", "3   "},
    {"TypeTwelveShownWholeEditedOneDigit", 1, "12", 1, 4, "1", "12  "},
    {"TypeTooLongForItsRoom", 1, "123456", 1, 4, "1", "1234"},
    {"NameThatFits", 2, "Night Owl", 40, 40, "Night Owl" + std::string(31, ' '), "Night Owl" + std::string(31, ' ')},
    {"NameOfSeventyThreeIsCutToForty", 2, k73, 40, 40, k73.substr(0, 40), k73.substr(0, 40)},
    {"IdleAsWideAsItsValue", 3, "25", 2, 11, "25", "25" + std::string(9, ' ')},
    {"IdleOfTheWidestInt", 3, "-2147483648", 11, 11, "-2147483648", "-2147483648"},
    {"YesNoField", 4, "Y", 1, 1, "Y", "Y"},
    {"ListDirectoryCut", 5, kLongPath, 40, 40, kLongPath.substr(0, 40), kLongPath.substr(0, 40)},
    {"SecurityInRange", 7, "99", 5, 11, "99   ", "99" + std::string(9, ' ')},
    {"SecurityOfSixDigitsShownWhole", 7, "123456", 5, 11, "12345", "123456" + std::string(5, ' ')},
    {"DownloadDirectoryCut", 8, kLongPath, 40, 40, kLongPath.substr(0, 40), kLongPath.substr(0, 40)},
    {"SeparatorOutOfRange", 10, "9", 1, 11, "9", "9" + std::string(10, ' ')},
    {"PortFieldIsOneCharacter", 11, "N", 1, 1, "N", "N"},
    {"FastSearchEmpty", 12, "", 3, 3, "   ", "   "},
    {"FastSearchCutToThree", 12, "ABCDEFG", 3, 3, "ABC", "ABC"},
    {"Fossil", 13, "N", 1, 1, "N", "N"},
};

class FormFieldShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(FormFieldShape, EditsItsWidthAndCoversItsRoom) {
  const ShapeCase& c = GetParam();
  const FieldShape shape = formFieldShape(c.field, c.shown);
  EXPECT_EQ(shape.width, c.width);
  EXPECT_EQ(shape.room, c.room);
  EXPECT_EQ(editStart(c.shown, shape), c.start);
  EXPECT_EQ(onForm(c.shown, shape), c.onForm);
}
INSTANTIATE_TEST_SUITE_P(Fields, FormFieldShape, ::testing::ValuesIn(kShapes),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(FormFieldShape, SubFieldsOfTypeTwoAndThePortTable) {
  EXPECT_EQ(editStart("VERYLONGDROPFILE.SYS", kDropFileNameShape), "VERYLONGDROP");
  EXPECT_EQ(onForm("DOOR.SYS", kDropFileNameShape), "DOOR.SYS    ");
  EXPECT_EQ(editStart("02E8XYZ", kPortBaseShape), "02E8");
  EXPECT_EQ(onForm("02E8XYZ", kPortBaseShape), "02E8");
  EXPECT_EQ(editStart("123", kPortIrqShape), "12");
  EXPECT_EQ(onForm("123", kPortIrqShape), "123");
  EXPECT_EQ(onForm("4", kPortIrqShape), "4  ");
}

}  // namespace
}  // namespace door::maintenance
