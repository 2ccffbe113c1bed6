// Header lookups of a received request.
#include "tools/fakehttp/request.h"

#include <QJsonArray>
#include <QStringDecoder>

namespace fakehttp {

namespace {

// Returns the first match, ignoring case; the pointer stays valid only while the header list is
// unchanged.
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

// HTTP/1.0 closes unless "keep-alive" is named; later versions stay open unless "close" is named.
// Both checks look for a substring in the lowercased value.
bool Request::keepAlive() const
{
  const QByteArray connection = header("Connection").toLower();
  if (version == "HTTP/1.0")
    return connection.contains("keep-alive");
  return !connection.contains("close");
}

QJsonObject Request::toJson() const
{
  QJsonObject query;
  // Values are fully decoded; for a repeated name, insert overwrites the earlier value, so the
  // journal keeps the last one.
  for (const auto& [name, value] : this->query.queryItems(QUrl::FullyDecoded))
    query.insert(name, value);
  QJsonArray headerList;
  for (const Header& h : headers)
    headerList.append(QJsonArray{QString::fromLatin1(h.name), QString::fromLatin1(h.value)});
  QJsonObject out{{QStringLiteral("method"), QString::fromLatin1(method)},
                  {QStringLiteral("target"), QString::fromLatin1(target)},
                  {QStringLiteral("path"), path},
                  {QStringLiteral("query"), query},
                  {QStringLiteral("headers"), headerList}};
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(body);
  // An invalid UTF-8 body is stored as Base64, so its bytes survive the JSON journal; an empty
  // body is valid and gives "body": "".
  if (utf8.hasError())
    out.insert(QStringLiteral("bodyBase64"), QString::fromLatin1(body.toBase64()));
  else
    out.insert(QStringLiteral("body"), text);
  return out;
}

}  // namespace fakehttp
