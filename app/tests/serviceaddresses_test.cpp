// The service addresses of an installation, as the demo sets them.
#include "core/serviceaddresses.h"

#include "appfixture.h"

#include "core/config.h"
#include "core/inifile.h"


#include <gtest/gtest.h>

namespace {

TEST(ServiceAddresses, PointAllSetsEveryServiceAndKeepsTheRest)
{
  app::test::Installation inst;
  core::TConfig& config = inst.config();
  config.setCss("azul.css");

  // Nothing set: every service keeps its own default.
  core::ServiceAddresses none = core::ServiceAddresses::read(config);
  EXPECT_TRUE(none.fileServer.isEmpty());
  EXPECT_TRUE(none.publication.isEmpty());
  EXPECT_TRUE(none.suggestion.isEmpty());

  QString error;
  ASSERT_TRUE(core::ServiceAddresses::pointAll(config.sharedFilePath(), "http://127.0.0.1:8123/", &error))
      << error.toStdString();
  const core::ServiceAddresses a = core::ServiceAddresses::read(config);
  EXPECT_EQ(a.fileServer, QUrl("http://127.0.0.1:8123/plx2/"));
  EXPECT_EQ(a.publication, QUrl("http://127.0.0.1:8123/publicacao/"));
  EXPECT_EQ(a.suggestion, QUrl("http://127.0.0.1:8123/orgaos/v1"));
  EXPECT_EQ(config.controlServiceUrl(), "http://127.0.0.1:8123/controle-plx/v3");
  EXPECT_EQ(config.css(), "azul.css");

  // An address that is not one is no address.
  core::IniFile ini(config.sharedFilePath());
  ini.writeString("GLOBAL", "URL_ARQUIVOS", "não é endereço");
  ini.flush();
  EXPECT_TRUE(core::ServiceAddresses::read(config).fileServer.isEmpty());
}

}  // namespace
