// The program's loading of libKanbrel2.so: a waiting replacement renamed
// over the library first; a missing library told in the Part's words.
#include "update/plugin/kanbrel2library.h"

#include "core/scriptedprompt.h"

#include "tools/fakehttp/testclient.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace update {
namespace {

TEST(Kanbrel2Library, ReplacementFirstAndAMissingLibrary)
{
  fakehttp::ensureApplication();
  QTemporaryDir program;
  core::ScriptedPrompt prompt;
  QStringList log;
  const auto logger = [&](const QString& line) { log << line; };

  // Nothing there: the message, no library.
  EXPECT_EQ(Kanbrel2Library::load(program.path(), &prompt, logger), nullptr);
  EXPECT_TRUE(prompt.saw(QStringLiteral("Não foi possível carregar o arq. libKanbrel2.so. A atualização será cancelada.")))
      << prompt.texts().join(u'|').toStdString();

  // An old file in place and the new one waiting: the new one is what loads.
  QFile old(program.filePath(QStringLiteral("libKanbrel2.so")));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("not a library");
  old.close();
  ASSERT_TRUE(QFile::copy(QStringLiteral(KANBREL2_LIBRARY), program.filePath(QStringLiteral("libKanbrel2.new"))));
  prompt.clear();
  const std::unique_ptr<Kanbrel2Library> library = Kanbrel2Library::load(program.path(), &prompt, logger);
  ASSERT_NE(library, nullptr) << log.join(u'\n').toStdString();
  EXPECT_TRUE(prompt.messages().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(program.filePath(QStringLiteral("libKanbrel2.new"))));
  EXPECT_EQ(QFileInfo(program.filePath(QStringLiteral("libKanbrel2.so"))).size(),
            QFileInfo(QStringLiteral(KANBREL2_LIBRARY)).size());
  EXPECT_TRUE(log.contains(QStringLiteral("libKanbrel2.so atualizado")));
}

}  // namespace
}  // namespace update
