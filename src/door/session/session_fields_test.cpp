#include "door/session/session_fields.h"

#include <gtest/gtest.h>

#include "door/session/testing/door_fixture.h"

namespace door {
namespace {

class DeriveFields : public ::testing::Test {
 protected:
  testing::DoorFixture f{14 * 3600 + 5 * 60 + 30};
  CallerSession& s = f.door->session;
  void derive(int bbsType) {
    f.door->config.bbsType = bbsType;
    deriveSessionFields(*f.door);
  }
};

TEST_F(DeriveFields, CallerOnALine) {
  s.fullName = "  JOHN SMITH ";
  s.location = " Town  ";
  s.connectSpeed = "2400";
  s.errorCorrected = true;
  s.comPort = 2;
  s.node = 3;
  s.securityLevel = 20;
  s.conference = 4;
  s.timesOn = 7;
  derive(1);
  EXPECT_EQ(s.startClock, "14:05");
  EXPECT_EQ(s.startTime, 14 * 3600 + 5 * 60 + 30);
  EXPECT_EQ(s.fullName, "JOHN SMITH");
  EXPECT_EQ(s.location, "Town");
  EXPECT_EQ(s.nodeText, "3");
  EXPECT_EQ(s.nodeFieldWidth, 2);
  EXPECT_EQ(s.lastDateOn, "(12-20-26)");
  EXPECT_EQ(s.cpsEstimate, 230);
  EXPECT_EQ(s.statusCallerText, "(2400E) JOHN SMITH - Town");
  EXPECT_EQ(s.timesOnText, "7");
  EXPECT_EQ(s.securityText, "  Sec(4)=20  ");
  EXPECT_EQ(s.baseText, "02F8");
  EXPECT_EQ(s.irqText, "3");
}

// The first name stands in the caller's lines; the drop file's control
// bytes in it are shown, not sent.
TEST_F(DeriveFields, FirstNameFromTheDropFileCarriesNoControlBytes) {
  s.firstName = "JO\x1b[2JHN\a";
  derive(1);
  EXPECT_EQ(s.firstName, "JO.[2JHN.");
}

TEST_F(DeriveFields, LocalSessionAndEmptyValues) {
  s.local = true;
  s.comPort = 1;
  s.node = 150;
  s.fullName = std::string(60, 'N');
  derive(3);
  EXPECT_EQ(s.comPort, 0);
  EXPECT_EQ(s.connectSpeed, "9600");
  EXPECT_TRUE(s.errorCorrected);
  EXPECT_EQ(s.cpsEstimate, 950);
  EXPECT_EQ(s.nodeFieldWidth, 3);
  EXPECT_EQ(s.statusCallerText, "(Local) " + std::string(43, 'N'));
  EXPECT_EQ(s.timesOnText, "N/A");
  EXPECT_EQ(s.securityText, "  Sec=N/A  ");
  EXPECT_EQ(s.baseText, "");
}

TEST_F(DeriveFields, TestModeIdentity) {
  s.testMode = true;
  s.local = true;
  f.door->config.downloadSecurity = 500;
  derive(1);
  EXPECT_EQ(s.fullName, "SYSOP");
  EXPECT_EQ(s.firstName, "Sysop");
  EXPECT_EQ(s.location, "Maintenance mode");
  EXPECT_EQ(s.minutesAllowed, 90);
  EXPECT_EQ(f.door->config.downloadSecurity, 0);
  EXPECT_EQ(s.securityText, "  Sec=N/A  ");  // no conference outside a real PCBoard call
  EXPECT_EQ(s.nodeText, "");
}

TEST_F(DeriveFields, NonStandardPortsFromTheConfiguration) {
  f.door->config.comBase[2] = "03E8";
  f.door->config.comIrq[2] = 5;
  s.comPort = 5;
  derive(3);
  EXPECT_EQ(s.baseText, "03E8");
  EXPECT_EQ(s.irqText, "5");
  EXPECT_EQ(s.portNumber, 5);
}

TEST(CpsForSpeed, Classes) {
  EXPECT_EQ(cpsForSpeed("300"), 25);
  EXPECT_EQ(cpsForSpeed("1200"), 110);
  EXPECT_EQ(cpsForSpeed("4800"), 470);
  EXPECT_EQ(cpsForSpeed("14400"), 1600);
  EXPECT_EQ(cpsForSpeed("junk"), 1600);
}

}  // namespace
}  // namespace door
