// The rules of the client tables that keep them consistent with each other
// and with the lawsuits: a current-account entry carries either a credit or
// a debit, never negative; deleting a client takes its entries and lawsuit
// associations along; an association to a client that no longer exists is
// removed when found.
#pragma once

#include <QCoreApplication>
#include <QString>

namespace storage {

class DataSet;
class TmodDados;

class ClientRecords {
  Q_DECLARE_TR_FUNCTIONS(ClientRecords)
public:
  explicit ClientRecords(TmodDados& dados) : d_(dados) {}

  // True when the lawsuit's first association (PROCSCLIENTE) names an
  // existing client. An association naming a missing client is deleted and
  // logged.
  bool clientOfLawsuitValid(int folder, int court, const QString& key);

  // CCORRENTE before post: false (after telling the user) when an amount
  // is negative or both are filled in.
  bool checkAccountEntry(DataSet& ccorrente);
  // CLIENTES before delete: deletes the client's entries and associations;
  // false (after telling the user) when that fails.
  bool beforeClientDelete(DataSet& clientes);

private:
  TmodDados& d_;
};

}  // namespace storage
