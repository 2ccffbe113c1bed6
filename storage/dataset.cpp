#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/storedtext.h"

#include "core/error.h"
#include "core/prompt.h"

#include "xbase/codepage.h"

#include <QCoreApplication>

namespace storage {

namespace {

const char* const kDuplicate =
    QT_TRANSLATE_NOOP("DataSet", "Não foi possível criar novo registro. Registro já existente!");
const char* const kDuplicateCaption = QT_TRANSLATE_NOOP("DataSet", "Erro inserindo dados");
const char* const kAbandoned = QT_TRANSLATE_NOOP("DataSet", "A alteração do registro não foi gravada.");
const char* const kClosed = QT_TRANSLATE_NOOP("DataSet", "A tabela %1 não está aberta");

bool logsPostErrors(TableId id)
{
  return id == TableId::Processo || id == TableId::Clientes || id == TableId::Agenda;
}

}  // namespace

std::string DataSet::toStored(const QString& text)
{
  const auto view = [](const QString& t) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(t.utf16()), size_t(t.size()));
  };
  // One pass when every character has its byte (nearly always); otherwise
  // the text's closest form that has.
  std::string out;
  if (xbase::CodePage::utf16ToCp850Exact(view(text), out))
    return out;
  return xbase::CodePage::utf16ToCp850(view(StoredText::bestFit(text)));
}

QString DataSet::fromStored(std::string_view bytes)
{
  QString text(qsizetype(bytes.size()), Qt::Uninitialized);
  xbase::CodePage::cp850ToUtf16(bytes, reinterpret_cast<char16_t*>(text.data()));
  return text;
}

DataSet::KeepTag::~KeepTag()
{
  try {
    // A pending change is not posted from a destructor; the tag then stays.
    if (ds_.isOpen() && ds_.table_.state() == xbase::Table::State::Browse)
      ds_.table_.selectTag(tag_.toStdString());
  } catch (const xbase::Error&) {
    // The tag is gone with a rebuilt index; the caller selects another.
  }
}

DataSet::DataSet(TableId id, ChangeLog& changeLog)
    : id_(id), spec_(&TableDefinitions::of(id)), log_(changeLog)
{
}

void DataSet::attach(xbase::Table&& table)
{
  close();
  table_ = std::move(table);
}

void DataSet::close()
{
  if (!table_.isOpen())
    return;
  table_.cancel();
  try {
    table_.close();
  } catch (const xbase::Error&) {
    table_ = xbase::Table();  // the files are released by the destructor
  }
}

xbase::Table& DataSet::table()
{
  if (!table_.isOpen())
    throw core::Error(tr(kClosed).arg(QLatin1String(spec_->name)));
  return table_;
}

void DataSet::settle()
{
  // The engine posts a pending change before it moves; post it here so the
  // table's rules and the change log see it.
  if (state() == xbase::Table::State::Browse)
    return;
  post();
  if (state() != xbase::Table::State::Browse)  // a rule abandoned it: stay
    throw Abandoned(tr(kAbandoned));
}

void DataSet::selectTag(const QString& name)
{
  settle();
  table().selectTag(name.toStdString());
}

QString DataSet::selectedTag() const { return QString::fromStdString(table_.selectedTag()); }

bool DataSet::top()
{
  settle();
  const bool ok = table().top();
  scrolled();
  return ok;
}

bool DataSet::skip(int n)
{
  settle();
  const bool ok = table().skip(n);
  scrolled();
  return ok;
}

bool DataSet::go(uint32_t recno)
{
  settle();
  const bool ok = table().go(recno);
  scrolled();
  return ok;
}

bool DataSet::seek(const QString& key, bool partial)
{
  settle();
  const bool found = table().seek(toStored(key), partial) == xbase::SeekResult::Found;
  scrolled();
  return found;
}

bool DataSet::seekNumber(double value)
{
  settle();
  const bool found = table().seekNumber(value) == xbase::SeekResult::Found;
  scrolled();
  return found;
}

std::vector<uint32_t> DataSet::recordsWithKey(const QString& tag, const QString& keyPrefix)
{
  settle();
  xbase::Table& t = table();
  const std::string previous = t.selectedTag();
  const std::string prefix = toStored(keyPrefix);
  std::vector<uint32_t> out;
  t.selectTag(tag.toStdString());
  if (t.seek(prefix, true) == xbase::SeekResult::Found) {
    do {
      const std::string key = t.tagKey();
      if (key.compare(0, prefix.size(), prefix) != 0)
        break;
      out.push_back(t.recno());
    } while (t.skip(1));
  }
  t.selectTag(previous);
  return out;
}

QString DataSet::text(const char* field) { return fromStored(table().text(field)); }

int DataSet::integer(const char* field) { return int(table().number(field)); }

double DataSet::number(const char* field) { return table().number(field); }

QDate DataSet::date(const char* field)
{
  const std::string d = table().date(field);
  return d.empty() ? QDate() : QDate::fromString(QString::fromStdString(d), QStringLiteral("yyyyMMdd"));
}

std::optional<bool> DataSet::logical(const char* field) { return table().logical(field); }

QString DataSet::memo(const char* field) { return fromStored(table().memo(field)); }

bool DataSet::isBlank(const char* field) { return table().isBlank(table().field(field)); }

LawsuitId DataSet::lawsuit()
{
  return {integer(lawsuitkey::CodPasta), integer(lawsuitkey::CodTrib), text(lawsuitkey::ChaveProc)};
}

void DataSet::setText(const char* field, const QString& value)
{
  const QString before = fieldEvents_ && events_.fieldChanged ? text(field) : QString();
  table().setText(field, toStored(value));
  changed(field, before);
}

void DataSet::setNumber(const char* field, double value)
{
  table().setNumber(field, value);
  changed(field, {});
}

void DataSet::setDate(const char* field, const QDate& value)
{
  xbase::Table& t = table();
  if (value.isValid())
    t.setDate(field, value.toString(QStringLiteral("yyyyMMdd")).toStdString());
  else
    t.setBlank(t.field(field));
  changed(field, {});
}

void DataSet::setLogical(const char* field, std::optional<bool> value)
{
  const std::optional<bool> before = fieldEvents_ && events_.fieldChanged ? logical(field) : value;
  table().setLogical(field, value);
  if (before != value)
    changed(field, {});
}

void DataSet::setMemo(const char* field, const QString& value)
{
  table().setMemo(field, toStored(value));
  changed(field, {});
}

void DataSet::setBlank(const char* field)
{
  xbase::Table& t = table();
  t.setBlank(t.field(field));
  changed(field, {});
}

void DataSet::append() { table().append(); }

void DataSet::edit() { table().edit(); }

bool DataSet::post()
{
  xbase::Table& t = table();
  if (t.state() == xbase::Table::State::Browse)
    return true;
  if (events_.beforePost && !events_.beforePost(*this))
    return false;
  bool written = false;
  try {
    written = t.post();
  } catch (const xbase::Error& e) {
    if (logsPostErrors(id_))
      log_.write(QStringLiteral("Ocorreu um erro no Post para ") + componentName() + u' ' +
                 QString::fromStdString(e.what()));
    throw;
  }
  const QString origin = log_.takeOrigin();
  if (written)
    log_.posted(changeLine(origin));
  return written;
}

bool DataSet::postInteractive(core::Prompt& prompt)
{
  try {
    return post();
  } catch (const xbase::Error& e) {
    if (logsPostErrors(id_) && e.kind() == xbase::ErrorKind::UniqueKey) {
      prompt.error(tr(kDuplicateCaption), tr(kDuplicate));
      return false;
    }
    throw;
  }
}

void DataSet::cancel()
{
  if (table_.isOpen())
    table_.cancel();
}

bool DataSet::remove()
{
  xbase::Table& t = table();
  t.cancel();
  if (t.eof() || t.recno() == 0)
    return false;
  if (events_.beforeDelete && !events_.beforeDelete(*this))
    return false;
  t.deleteRecord();
  log_.deleted(componentName());
  return true;
}

void DataSet::scrolled()
{
  if (events_.afterScroll && !table_.eof())
    events_.afterScroll(*this);
}

void DataSet::changed(const char* field, const QString& before)
{
  if (!fieldEvents_ || !events_.fieldChanged)
    return;
  const xbase::DbfField& f = table().fields().at(table().field(field));
  if (f.type == 'C' && text(field) == before)
    return;
  events_.fieldChanged(*this, field);
}

QString DataSet::changeLine(const QString& origin)
{
  // Concatenated, not arg()-formatted: keys and texts come from users and
  // courts and may hold "%1".
  const QString tail = QStringLiteral("{@70}(") + origin + u')';
  const auto lawsuitPart = [this] {
    return QStringLiteral("[T") + QString::number(integer(lawsuitkey::CodTrib)) + QStringLiteral("] ") +
           QString::number(integer(lawsuitkey::CodPasta)) + u' ' + text(lawsuitkey::ChaveProc);
  };
  switch (id_) {
  case TableId::Processo:
    return lawsuitPart() + tail;
  case TableId::Recorte:
    return QStringLiteral("Recorte ") + text(recorte::CodRecorte) + QStringLiteral(" Alterado para ") + lawsuitPart() +
           tail;
  case TableId::Agenda:
    return QStringLiteral("Agenda ") + date(agenda::Data).toString(QStringLiteral("dd/MM/yyyy")) + u' ' +
           text(agenda::Hora) + QStringLiteral(" Alterada ") + lawsuitPart() + u' ' + text(agenda::Automatico) + tail;
  default:
    return componentName() + QStringLiteral(" alterado     (") + origin + u')';
  }
}

}  // namespace storage
