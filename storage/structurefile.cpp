#include "storage/structurefile.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace storage {

namespace {

const char* const kBadScript = QT_TRANSLATE_NOOP("StructureFile", "Arquivo de estrutura inválido");
const char* const kNotWritten =
    QT_TRANSLATE_NOOP("StructureFile", "Não foi possível gravar o arquivo de estrutura");
const char* const kNotRead = QT_TRANSLATE_NOOP("StructureFile", "Não foi possível ler o arquivo de estrutura");

QByteArray quoted(const std::string& text)
{
  QByteArray out = "'";
  for (char ch : text) {
    if (ch == '\'')
      out += "''";
    else
      out += ch;
  }
  return out + "'";
}

const char* flag(bool value) { return value ? "true" : "false"; }

// One statement: its name and its arguments (texts unquoted).
struct Statement {
  QByteArray name;
  QList<QByteArray> args;
};

bool parseStatement(const QByteArray& line, Statement& out)
{
  const int open = line.indexOf('(');
  if (open <= 0)
    return false;
  out.name = line.left(open).trimmed();
  out.args.clear();
  QByteArray current;
  bool inQuote = false;
  bool quotedArg = false;
  int i = open + 1;
  for (; i < line.size(); ++i) {
    const char ch = line.at(i);
    if (inQuote) {
      if (ch == '\'') {
        if (i + 1 < line.size() && line.at(i + 1) == '\'') {
          current += '\'';
          ++i;
        } else {
          inQuote = false;
        }
      } else {
        current += ch;
      }
    } else if (ch == '\'') {
      if (!current.trimmed().isEmpty())
        return false;  // text before the quote
      current.clear();
      inQuote = true;
      quotedArg = true;
    } else if (ch == ',' || ch == ')') {
      out.args.append(quotedArg ? current : current.trimmed());
      current.clear();
      quotedArg = false;
      if (ch == ')')
        break;
    } else if (!quotedArg) {
      current += ch;
    }
  }
  if (inQuote || i >= line.size())
    return false;
  const QByteArray rest = line.mid(i + 1).trimmed();
  return rest.isEmpty() || rest == ";";
}

bool parseFlag(const QByteArray& text, bool& value)
{
  const QByteArray t = text.trimmed().toLower();
  if (t == "true" || t == ".t.")
    value = true;
  else if (t == "false" || t == ".f.")
    value = false;
  else
    return false;
  return true;
}

bool parseInt(const QByteArray& text, int& value)
{
  bool ok = false;
  value = text.trimmed().toInt(&ok);
  return ok;
}

[[noreturn]] void bad(int lineNo, const QByteArray& line)
{
  throw core::Error(StructureFile::tr(kBadScript),
                    QStringLiteral("line %1: %2").arg(lineNo).arg(QString::fromLatin1(line)));
}

}  // namespace

QByteArray StructureFile::compose()
{
  QByteArray out;
  const char* eol = "\r\n";
  out += QByteArray("** ") + kVersion + eol;
  out += QByteArray("** This is the structure file for the database") + eol;
  for (const TableSpec& spec : TableDefinitions::all()) {
    out += eol;
    out += "DefineFile(" + quoted(spec.name) + ")" + eol;
    out += "   Description(" + quoted(spec.description) + ")" + eol;
    for (const xbase::TagDef& t : spec.structure.tags) {
      out += "   DefineTag(" + quoted(t.name) + ", " + quoted(t.expression) + ", " + quoted(t.filter) +
             ", " + flag(t.unique) + ", " + flag(t.descending) + ");" + eol;
    }
    for (const xbase::FieldDef& f : spec.structure.fields) {
      out += "   DefineField(" + quoted(f.name) + ", " + quoted(std::string(1, f.type)) + ", " +
             QByteArray::number(f.length) + ", " + QByteArray::number(f.decimals) + ");" + eol;
    }
  }
  out += eol;
  out += QByteArray("** Note here that the indentation and spacings are for clarity only") + eol;
  return out;
}

void StructureFile::write(const QString& path)
{
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw core::Error(tr(kNotWritten),
                      path + QStringLiteral(": ") + file.errorString());
  const QByteArray data = compose();
  if (file.write(data) != data.size() || !file.commit())
    throw core::Error(tr(kNotWritten),
                      path + QStringLiteral(": ") + file.errorString());
}

bool StructureFile::needsRewrite(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return true;
  QByteArray first = file.readLine();
  if (first.isEmpty() && file.error() != QFileDevice::NoError)
    return true;
  while (first.endsWith('\n') || first.endsWith('\r'))
    first.chop(1);
  const QByteArray version = first.mid(3, 10);
  return version < QByteArray(kVersion) || version == "This is th";
}

std::map<QString, xbase::TableDef> StructureFile::parse(const QByteArray& script)
{
  std::map<QString, xbase::TableDef> tables;
  xbase::TableDef* current = nullptr;
  const QList<QByteArray> lines = script.split('\n');
  for (int i = 0; i < lines.size(); ++i) {
    const QByteArray line = lines.at(i).trimmed();
    if (line.isEmpty() || line.startsWith("**"))
      continue;
    Statement st;
    if (!parseStatement(line, st))
      bad(i + 1, line);
    const QByteArray name = st.name.toLower();
    if (name == "definefile") {
      if (st.args.size() != 1)
        bad(i + 1, line);
      current = &tables[QString::fromLatin1(st.args.at(0)).toUpper()];
    } else if (name == "description") {
      if (!current)
        bad(i + 1, line);
    } else if (name == "definetag") {
      xbase::TagDef tag;
      if (!current || st.args.size() != 5 || !parseFlag(st.args.at(3), tag.unique) ||
          !parseFlag(st.args.at(4), tag.descending))
        bad(i + 1, line);
      tag.name = st.args.at(0).toStdString();
      tag.expression = st.args.at(1).toStdString();
      tag.filter = st.args.at(2).toStdString();
      current->tags.push_back(tag);
    } else if (name == "definefield") {
      xbase::FieldDef field;
      if (!current || st.args.size() != 4 || st.args.at(1).size() != 1 ||
          !parseInt(st.args.at(2), field.length) || !parseInt(st.args.at(3), field.decimals))
        bad(i + 1, line);
      field.name = st.args.at(0).toUpper().toStdString();
      field.type = char(QChar::fromLatin1(st.args.at(1).at(0)).toUpper().toLatin1());
      current->fields.push_back(field);
    } else {
      bad(i + 1, line);
    }
  }
  return tables;
}

std::map<QString, xbase::TableDef> StructureFile::read(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw core::Error(tr(kNotRead),
                      path + QStringLiteral(": ") + file.errorString());
  return parse(file.readAll());
}

}  // namespace storage
