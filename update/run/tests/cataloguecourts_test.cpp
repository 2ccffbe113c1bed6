// The court catalogue seen by an update run: robot courts by mode, names and
// wait times.
#include "catalogue/courtcatalogue.h"
#include "update/run/cataloguecourts.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CatalogueCourts, RobotCourtsByTestModeNamesAndWaits)
{
  QTemporaryDir tmp;
  ASSERT_TRUE(QFile::copy(QStringLiteral(PLEITOR_SOURCE_DIR "/catalogue/tests/data/lookups.xml"),
                          tmp.filePath(QStringLiteral("orgaos.xml"))));
  catalogue::CourtCatalogue catalogue(tmp.path());
  ASSERT_TRUE(catalogue.reload().readable);
  bool testMode = false;
  const update::CatalogueCourts courts(catalogue, [&] { return testMode; });

  EXPECT_EQ(courts.robotCourts(), (QStringList{"1", "07"}));
  testMode = true;
  EXPECT_EQ(courts.robotCourts(), (QStringList{"3", "1", "07"}));
  EXPECT_EQ(courts.courtName(3), QStringLiteral("Tribunal Três"));
  EXPECT_EQ(courts.courtShortName(7), QStringLiteral("TR7"));
  EXPECT_EQ(courts.waitSeconds(3), 45);
  EXPECT_EQ(courts.waitSeconds(1), 0);  // not a number
}

}  // namespace
