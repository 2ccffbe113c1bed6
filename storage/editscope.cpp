#include "storage/editscope.h"

namespace storage {

EditScope::EditScope(DataSet& ds, Start start) : ds_(ds) { begin(start); }

EditScope::EditScope(DataSet& ds, const QString& origin, Start start) : ds_(ds), ownsOrigin_(true)
{
  ds_.changeLog().setOrigin(origin);
  begin(start);
}

EditScope::~EditScope()
{
  if (!done_)
    abandon();
}

void EditScope::begin(Start start)
{
  try {
    if (start == Start::Append)
      ds_.append();
    else
      ds_.edit();
  } catch (...) {
    abandon();
    throw;
  }
}

void EditScope::abandon()
{
  ds_.cancel();
  if (ownsOrigin_)
    ds_.changeLog().takeOrigin();
}

bool EditScope::post()
{
  const bool written = ds_.post();
  done_ = ds_.state() == xbase::Table::State::Browse;
  return written;
}

bool EditScope::post(const QString& origin)
{
  ds_.changeLog().setOrigin(origin);
  ownsOrigin_ = true;
  return post();
}

}  // namespace storage
