// The error report of a plug-in run sent to our support: its lines, made of
// one block per failing lawsuit (the user's name, the court, the key, the
// message, an empty line; never a password), go in as few POSTs as fit the
// HTTP client's 4998 characters, each POST holding whole blocks; a block
// too long for one POST is split between its lines, never inside a line.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace update {

// The POST bodies, each at most `limit` characters (a single line longer
// than that is the one thing that cannot be kept whole: it goes alone, cut).
QList<QByteArray> errorReportBodies(const QStringList& lines, int limit = 4998);

}  // namespace update
