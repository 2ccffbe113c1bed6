// A copy of the shared installation ("installation-v1") opened as a session
// whose clock the test sets, for tests that write into its tables.
#pragma once

#include "storage/tests/sessionfixture.h"

namespace storage::test {

class ClockedInstallation : public ::testing::Test {
protected:
  explicit ClockedInstallation(QDateTime start) : clock(std::move(start)) {}

  void SetUp() override
  {
    inst.copyData(QStringLiteral("installation-v1/dados"));
    inst.writeStructureFile();
    SessionServices services;
    services.clock = [this] { return clock; };
    ASSERT_EQ(inst.dados(std::move(services)).openSession(), TmodDados::OpenOutcome::Opened);
  }

  TmodDados& d() { return inst.dados(); }

  Installation inst;
  QDateTime clock;  // what the session takes as now
};

}  // namespace storage::test
