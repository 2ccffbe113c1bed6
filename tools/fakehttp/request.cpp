// Header lookups of a received request.
#include "tools/fakehttp/request.h"

namespace fakehttp {

namespace {

const Header* findHeader(const QList<Header>& headers, QByteArrayView name)
{
  for (const Header& h : headers)
    if (QByteArrayView(h.name).compare(name, Qt::CaseInsensitive) == 0)
      return &h;
  return nullptr;
}

}  // namespace

QByteArray Request::header(QByteArrayView name) const
{
  const Header* h = findHeader(headers, name);
  return h ? h->value : QByteArray();
}

bool Request::hasHeader(QByteArrayView name) const { return findHeader(headers, name) != nullptr; }

bool Request::keepAlive() const
{
  const QByteArray connection = header("Connection").toLower();
  if (version == "HTTP/1.0")
    return connection.contains("keep-alive");
  return !connection.contains("close");
}

}  // namespace fakehttp
