// The error report in POST bodies: whole blocks while they fit, a block too
// long for one body split between its lines, nothing lost or repeated.
#include "update/run/errorreport.h"

#include <gtest/gtest.h>

namespace update {
namespace {

QStringList block(int court, const QString& message)
{
  return {QStringLiteral("usuario=escritorio"), QStringLiteral("orgao=%1").arg(court),
          QStringLiteral("chaveProc=TJ.%1").arg(court), QStringLiteral("msg= ") + message, QString()};
}

TEST(ErrorReport, BodiesHoldWholeBlocksWithinTheLimit)
{
  QStringList lines;
  for (int i = 0; i < 40; ++i)
    lines += block(i, QString(150, u'x'));
  const QList<QByteArray> bodies = errorReportBodies(lines, 1000);
  ASSERT_GT(bodies.size(), 1);
  QByteArray all;
  for (const QByteArray& body : bodies) {
    EXPECT_LE(QString::fromUtf8(body).size(), 1000);
    EXPECT_TRUE(body.startsWith("usuario=")) << body.left(40).toStdString();  // a block's start
    EXPECT_TRUE(body.endsWith("\r\n\r\n"));                                  // a block's end
    all += body;
  }
  EXPECT_EQ(QString::fromUtf8(all), lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

  // One report that fits goes in one body.
  EXPECT_EQ(errorReportBodies(block(1, QStringLiteral("curto"))).size(), 1);
  EXPECT_TRUE(errorReportBodies({}).isEmpty());

  // A block longer than a body: split between its lines.
  const QStringList big = block(7, QString(600, u'y')) ;
  const QList<QByteArray> split = errorReportBodies(big, 400);
  ASSERT_EQ(split.size(), 3);
  EXPECT_TRUE(split[1].startsWith("msg= "));
  QByteArray joined;
  for (const QByteArray& b : split)
    joined += b;
  EXPECT_EQ(QString::fromUtf8(joined).count(QStringLiteral("msg=")), 1);
}

}  // namespace
}  // namespace update
