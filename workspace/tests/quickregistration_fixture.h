// The quick registration's rules over the fixture session, asking the
// court-suggestion service of the fake-services program (suggestion_fixture.h)
// through a real client; the tests of the commands built on it derive.
#pragma once

#include "suggestion_fixture.h"
#include "workspacefixture.h"

#include "workspace/registration/quickregistration.h"

#include "storage/folderrecords.h"

#include "tools/fakehttp/testclient.h"

#include <optional>

namespace workspace::test {

class QuickRegistrationOnService : public ::testing::Test {
protected:
  static void SetUpTestSuite() { fakehttp::ensureApplication(); }

  void SetUp() override
  {
    ASSERT_TRUE(fx.opened);
    ASSERT_TRUE(service.start()) << service.process.error().toStdString();
    client.emplace(network, service.settings(), [this](const QString& line) { log << line; });
    folders = storage::FolderRecords(fx.dados()).folderNames();
    ASSERT_GE(folders.size(), 2);
    fx.inst.prompt.clear();
  }

  FixtureSession fx;
  SuggestionService service;
  QNetworkAccessManager network;
  QStringList log;
  std::optional<SuggestionClient> client;  // once the service listens
  QuickRegistration reg{QuickRegistration::Sources{
      [this] { return storage::FolderRecords(fx.dados()).folderNames(); },
      [] { return QStringList{QStringLiteral("TJSP"), QStringLiteral("TRF3"), QStringLiteral("TJPE")}; },
      [this](const QString& number, const QString& court) { return client->query(number, court); },
      &fx.courts,
  }};
  QStringList folders;
};

}  // namespace workspace::test
