#include "xbase/dbf.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include "dbftestutil.h"
#include "xbase/codepage.h"
#include "xbase/dbfvalue.h"

using namespace xbase;
using dbftest::TempDir;
using dbftest::errorOf;

namespace {

// Builds a table file byte by byte, independently of the engine's encoder.
struct RawField {
  const char* name;
  char type;
  int length;
  int decimals;
  uint8_t flags = 0;
};

std::string rawTable(uint8_t version, const std::vector<RawField>& fields,
                     const std::vector<std::string>& records, bool backlink) {
  std::string h(32, '\0');
  h[0] = char(version);
  h[1] = 124; h[2] = 3; h[3] = 9;
  int reclen = 1;
  for (const auto& f : fields) reclen += f.length;
  int hdrlen = 32 + 32 * int(fields.size()) + 1 + (backlink ? 263 : 0);
  uint32_t n = uint32_t(records.size());
  for (int i = 0; i < 4; ++i) h[4 + i] = char(n >> (8 * i));
  h[8] = char(hdrlen & 0xFF); h[9] = char(hdrlen >> 8);
  h[10] = char(reclen & 0xFF); h[11] = char(reclen >> 8);
  h[29] = 0x02;
  int off = 1;
  for (const auto& f : fields) {
    std::string d(32, '\0');
    std::memcpy(d.data(), f.name, std::strlen(f.name));
    d[11] = f.type;
    d[12] = char(off);
    d[16] = char(f.length);
    d[17] = char(f.decimals);
    d[18] = char(f.flags);
    off += f.length;
    h += d;
  }
  h += '\x0D';
  if (backlink) h += std::string(263, '\0');
  for (const auto& r : records) {
    EXPECT_EQ(int(r.size()), reclen);
    h += r;
  }
  return h;
}

std::string le(uint64_t v, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += char(v >> (8 * i));
  return s;
}

}  // namespace

TEST(Dbf, ReadsTheFixtureHeaders) {
  struct Case {
    const char* table;
    uint32_t records, headerLength, recordLength;
    uint8_t flags;
    size_t fields;
    const char* lastField;
    char lastType;
    uint32_t lastOffset, lastLength;
  } cases[] = {
      {"pasta", 5, 392, 245, 0x01, 3, "OBS", 'C', 45, 200},
      {"processo", 3000, 648, 395, 0x03, 11, "ANOTACAO", 'M', 391, 4},
      {"recorte", 500, 392, 33, 0x03, 3, "PUBLICACAO", 'M', 29, 4},
      {"clientes", 200, 360, 57, 0x01, 2, "NOME", 'C', 7, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    DbfFile dbf = DbfFile::open(dbftest::fixture("codebase-v1", std::string(c.table) + ".dbf"),
                                File::Mode::ReadOnly);
    const DbfHeader& h = dbf.header();
    EXPECT_EQ(h.version, 0x30);
    EXPECT_EQ(h.recordCount, c.records);
    EXPECT_EQ(h.headerLength, c.headerLength);
    EXPECT_EQ(h.recordLength, c.recordLength);
    EXPECT_EQ(h.tableFlags, c.flags);
    EXPECT_EQ(h.codePage, 0x02);
    ASSERT_EQ(h.fields.size(), c.fields);
    const DbfField& f = h.fields.back();
    EXPECT_EQ(f.name, c.lastField);
    EXPECT_EQ(f.type, c.lastType);
    EXPECT_EQ(f.offset, c.lastOffset);
    EXPECT_EQ(f.length, c.lastLength);
    EXPECT_EQ(dbf.recordsInFile(), c.records);
    EXPECT_EQ(h.fieldIndex("codPasta") >= 0, std::string(c.table) != "recorte" &&
                                                  std::string(c.table) != "clientes");
  }
}

TEST(Dbf, ReadsFieldValuesOfAFixtureRecord) {
  DbfFile dbf = DbfFile::open(dbftest::fixture("codebase-v1", "processo.dbf"), File::Mode::ReadOnly);
  const DbfHeader& h = dbf.header();
  std::vector<char> rec(dbf.recordLength());
  dbf.readRecord(23, rec.data());
  auto f = [&](const char* n) { return h.fields[size_t(h.fieldIndex(n))]; };
  EXPECT_EQ(DbfValue::number(f("CODPASTA"), rec.data()), 4);
  EXPECT_EQ(DbfValue::text(h, f("CHAVEPROC"), rec.data()), "TRF.0182137-51.2019.4.03.0299");
  EXPECT_EQ(CodePage::cp850ToUtf8(DbfValue::text(h, f("NOME"), rec.data())),
            "Zélia Gonçalves da Silva x Caixa Econômica Federal");
  EXPECT_EQ(DbfValue::display(h, f("VALOR"), rec.data()), "-1818.61");
  EXPECT_EQ(DbfValue::logical(f("SUSPENSO"), rec.data()), false);
  EXPECT_EQ(DbfValue::date(f("DTULTCONS"), rec.data()), "20200501");
  EXPECT_GT(DbfValue::memoBlock(f("TRAMITA"), rec.data()), 0u);
  dbf.readRecord(13, rec.data());  // i % 13 == 0: blank date
  EXPECT_EQ(DbfValue::date(f("DTULTCONS"), rec.data()), "");
  dbf.readRecord(10, rec.data());  // i % 10 == 0: blank logical
  EXPECT_EQ(DbfValue::logical(f("VISTO"), rec.data()), std::nullopt);
  EXPECT_EQ(DbfValue::display(h, f("VISTO"), rec.data()), "?");
}

// A table created with the fixture definition and filled with the fixture's
// values is the fixture file, byte for byte, apart from the date of last
// update.
TEST(Dbf, CreatesTheSameFileAsTheFixtureEngine) {
  TempDir dir;
  std::string path = dir / "pasta.dbf";
  const char* names[] = {"Ações Cíveis", "Execuções Fiscais", "Trabalhistas - São Paulo",
                         "Família e Sucessões", "Contratos Imobiliários"};
  {
    DbfFile dbf = DbfFile::create(path, {{"codpasta", 'N', 4, 0}, {"NOME", 'C', 40, 0},
                                         {"OBS", 'C', 200, 0}});
    const DbfHeader& h = dbf.header();
    std::vector<char> rec(dbf.recordLength());
    for (int i = 1; i <= 5; ++i) {
      dbf.blankRecord(rec.data());
      DbfValue::setNumber(h.fields[0], rec.data(), i);
      DbfValue::setText(h.fields[1], rec.data(), CodePage::utf8ToCp850(names[i - 1]));
      std::string obs = "Observação da pasta " + std::to_string(i) +
                        ": responsável Dr. José Ângelo Müller; ÇÃÕ çãõ áéíóú";
      DbfValue::setText(h.fields[2], rec.data(), CodePage::utf8ToCp850(obs));
      EXPECT_EQ(dbf.appendRecord(rec.data()), uint32_t(i));
    }
    dbf.flush();
  }
  std::string ours = dbftest::readFile(path);
  std::string theirs = dbftest::readFile(dbftest::fixture("codebase-v1", "pasta.dbf"));
  ASSERT_EQ(ours.size(), theirs.size());
  for (size_t i = 1; i <= 3; ++i) ours[i] = theirs[i];  // date of last update
  EXPECT_TRUE(ours == theirs);

  // An empty table with memo fields: flags 0x03, 4-byte memo fields, header
  // only.
  DbfFile dbf = DbfFile::create(dir / "recorte.dbf", {{"CODRECORTE", 'C', 20, 0},
                                                      {"DTPUB", 'D', 8, 0},
                                                      {"PUBLICACAO", 'M', 10, 0}});
  dbf.flush();
  std::string empty = dbftest::readFile(dir / "recorte.dbf");
  std::string fixture = dbftest::readFile(dbftest::fixture("codebase-v1", "recorte.dbf"));
  ASSERT_EQ(empty.size(), 392u);
  for (size_t i = 1; i <= 7; ++i) empty[i] = fixture[i];  // date and count
  EXPECT_TRUE(empty == fixture.substr(0, 392));
}

// The year of the last update is written as FoxPro writes it, the year
// within the century; files carrying years since 1900 read the same.
TEST(Dbf, YearOfLastUpdateIsTheYearWithinTheCentury) {
  TempDir dir;
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  const int thisYear = 1900 + tm.tm_year;
  {
    DbfFile dbf = DbfFile::create(dir / "novo.dbf", {{"NOME", 'C', 10, 0}});
    dbf.flush();
  }
  const std::string written = dbftest::readFile(dir / "novo.dbf");
  EXPECT_EQ(uint8_t(written[1]), uint8_t(thisYear % 100));

  const struct {
    uint8_t byte;
    int currentYear;
    int year;
  } cases[] = {
      {0x1A, 2026, 2026}, {0x7E, 2026, 2026}, {0x18, 2026, 2024}, {0x1B, 2026, 2027},
      {0x63, 2026, 1999}, {0x63, 2000, 1999}, {0x00, 2000, 2000}, {0x5F, 2026, 1995},
  };
  for (const auto& c : cases) {
    DbfHeader h;
    h.updated[0] = c.byte;
    EXPECT_EQ(h.lastUpdateYear(c.currentYear), c.year) << int(c.byte) << " in " << c.currentYear;
  }
  // The fixtures, written by the reference engine in 2024.
  DbfFile fixture = DbfFile::open(dbftest::fixture("codebase-v1", "pasta.dbf"), File::Mode::ReadOnly);
  EXPECT_EQ(fixture.header().lastUpdateYear(2026), 2024);
}

TEST(Dbf, ReadsTheOtherFoxProAndDbaseVariants) {
  TempDir dir;
  // FoxPro 2 with a 10-byte text memo pointer.
  {
    std::string r1 = std::string(" ") + "ab        " + "        17" + "T";
    std::string r2 = std::string("*") + "cd        " + "          " + " ";
    std::string raw = rawTable(0xF5, {{"NAME", 'C', 10, 0}, {"NOTES", 'M', 10, 0}, {"OK", 'L', 1, 0}},
                               {r1, r2}, false);
    raw += '\x1A';  // end-of-file byte written by older engines
    dbftest::writeFile(dir / "fox2.dbf", raw);
    DbfFile dbf = DbfFile::open(dir / "fox2.dbf", File::Mode::ReadOnly);
    const auto& h = dbf.header();
    EXPECT_FALSE(h.isVisualFoxPro());
    EXPECT_EQ(dbf.recordCount(), 2u);
    EXPECT_EQ(dbf.recordsInFile(), 2u);  // the 0x1A is not a record
    std::vector<char> rec(dbf.recordLength());
    dbf.readRecord(1, rec.data());
    EXPECT_EQ(DbfValue::memoBlock(h.fields[1], rec.data()), 17u);
    EXPECT_EQ(DbfValue::text(h, h.fields[0], rec.data()), "ab");
    dbf.readRecord(2, rec.data());
    EXPECT_EQ(rec[0], '*');
    EXPECT_EQ(DbfValue::memoBlock(h.fields[1], rec.data()), 0u);
  }
  // dBase III / FoxBASE without memo, and dBase with memo: same record rules.
  for (uint8_t version : {uint8_t(0x03), uint8_t(0x83), uint8_t(0x8B), uint8_t(0xFB)}) {
    SCOPED_TRACE(int(version));
    std::string r = std::string(" ") + "  -12.50" + "20240229";
    dbftest::writeFile(dir / "old.dbf", rawTable(version, {{"AMOUNT", 'N', 8, 2}, {"WHEN", 'D', 8, 0}}, {r}, false));
    DbfFile dbf = DbfFile::open(dir / "old.dbf", File::Mode::ReadOnly);
    std::vector<char> rec(dbf.recordLength());
    dbf.readRecord(1, rec.data());
    EXPECT_DOUBLE_EQ(DbfValue::number(dbf.fields()[0], rec.data()), -12.5);
    EXPECT_EQ(DbfValue::date(dbf.fields()[1], rec.data()), "20240229");
  }
  // Visual FoxPro types: F B I Y T, varchar with _NullFlags, nullable field.
  {
    std::string rec = " ";
    rec += "   3.25";                                      // F 7.2
    double d = -1.5;
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    rec += le(bits, 8);                                    // B
    rec += le(uint32_t(-42), 4);                           // I
    rec += le(uint64_t(123456), 8);                        // Y = 12.3456
    rec += le(2460325, 4) + le(uint32_t(13 * 3600000 + 5 * 60000 + 9000), 4);  // T 2024-01-15 13:05:09
    rec += std::string("abc") + std::string(6, ' ') + char(3);  // V 10, short: length in last byte
    rec += "xyz  ";                                        // C 5 nullable, null
    rec += char(0x01 | 0x02);                              // _NullFlags: V short (bit 0), C null (bit 1)
    std::string raw = rawTable(0x32,
                               {{"F", 'F', 7, 2}, {"B", 'B', 8, 2}, {"I", 'I', 4, 0},
                                {"Y", 'Y', 8, 4}, {"T", 'T', 8, 0}, {"V", 'V', 10, 0},
                                {"C", 'C', 5, 0, 0x02}, {"_NullFlags", '0', 1, 0, 0x05}},
                               {rec}, true);
    dbftest::writeFile(dir / "vfp.dbf", raw);
    DbfFile dbf = DbfFile::open(dir / "vfp.dbf", File::Mode::ReadOnly);
    const auto& h = dbf.header();
    std::vector<char> buf(dbf.recordLength());
    dbf.readRecord(1, buf.data());
    const char* r = buf.data();
    EXPECT_EQ(DbfValue::display(h, h.fields[0], r), "3.25");
    EXPECT_EQ(DbfValue::display(h, h.fields[1], r), "-1.50");
    EXPECT_EQ(DbfValue::display(h, h.fields[2], r), "-42");
    EXPECT_EQ(DbfValue::display(h, h.fields[3], r), "12.3456");
    EXPECT_EQ(DbfValue::display(h, h.fields[4], r), "20240115130509");
    EXPECT_EQ(DbfValue::display(h, h.fields[5], r), "abc");
    EXPECT_TRUE(DbfValue::isNull(h, h.fields[6], r));
    EXPECT_EQ(DbfValue::display(h, h.fields[6], r), ".NULL.");
    EXPECT_TRUE(h.fields[7].isSystem());
  }
}

TEST(Dbf, AppendsWithoutEndOfFileByteAndRepairsTheCount) {
  TempDir dir;
  std::string path = dir / "t.dbf";
  {
    DbfFile dbf = DbfFile::create(path, {{"N", 'N', 5, 1}, {"D", 'D', 8, 0}, {"L", 'L', 1, 0}});
    std::vector<char> rec(dbf.recordLength());
    for (int i = 0; i < 10; ++i) {
      dbf.blankRecord(rec.data());
      DbfValue::setNumber(dbf.fields()[0], rec.data(), i * 1.5);
      dbf.appendRecord(rec.data());
    }
    dbf.blankRecord(rec.data());
    EXPECT_FALSE(DbfValue::setNumber(dbf.fields()[0], rec.data(), 123456.0));
    EXPECT_EQ(DbfValue::raw(dbf.fields()[0], rec.data()), "*****");
    EXPECT_TRUE(DbfValue::setNumber(dbf.fields()[0], rec.data(), -0.01));
    EXPECT_EQ(DbfValue::raw(dbf.fields()[0], rec.data()), "  0.0");
    EXPECT_TRUE(DbfValue::setNumber(dbf.fields()[0], rec.data(), 2.25));  // halves round away
    EXPECT_EQ(DbfValue::raw(dbf.fields()[0], rec.data()), "  2.3");
    EXPECT_TRUE(DbfValue::setNumber(dbf.fields()[0], rec.data(), -2.25));
    EXPECT_EQ(DbfValue::raw(dbf.fields()[0], rec.data()), " -2.3");
    DbfValue::setDate(dbf.fields()[1], rec.data(), "20240115");
    EXPECT_THROW(DbfValue::setDate(dbf.fields()[1], rec.data(), "15/01/2024"), Error);
  }
  std::string bytes = dbftest::readFile(path);
  ASSERT_EQ(bytes.size(), 32u + 3 * 32 + 1 + 263 + 10u * 15);
  EXPECT_NE(bytes.back(), '\x1A');
  EXPECT_EQ(bytes.substr(bytes.size() - 14, 5), " 13.5");

  // A crash between the record write and the count update leaves the count
  // short; the repair counts the records the file holds.
  bytes[4] = 7;
  dbftest::writeFile(path, bytes);
  DbfFile dbf = DbfFile::open(path, File::Mode::ReadWrite);
  EXPECT_EQ(dbf.recordCount(), 7u);
  EXPECT_EQ(dbf.recordsInFile(), 10u);
  EXPECT_EQ(dbf.repairRecordCount(), 10u);
  EXPECT_EQ(DbfFile::open(path, File::Mode::ReadOnly).recordCount(), 10u);
}

TEST(Dbf, RepairsTheDamagedInstallationCount) {
  TempDir dir;
  dbftest::copyTable("installation-damaged/dados", "processo", dir.path());
  DbfFile dbf = DbfFile::open(dir / "processo.dbf", File::Mode::ReadWrite);
  EXPECT_EQ(dbf.recordCount(), 403u);
  EXPECT_EQ(dbf.repairRecordCount(), 406u);
  std::string bytes = dbftest::readFile(dir / "processo.dbf");
  EXPECT_EQ(uint8_t(bytes[4]), 0x96);
  EXPECT_EQ(uint8_t(bytes[5]), 0x01);
}

TEST(Dbf, DamagedFilesGiveClearErrors) {
  TempDir dir;
  std::string good = dbftest::readFile(dbftest::fixture("codebase-v1", "clientes.dbf"));
  struct Case {
    const char* what;
    std::function<std::string(std::string)> damage;
    const char* expected;
  } cases[] = {
      {"empty file", [](std::string) { return std::string(); }, "reading file"},
      {"cut inside the header", [](std::string s) { return s.substr(0, 100); }, "reading file"},
      {"header length too small", [](std::string s) { s[8] = 10; s[9] = 0; return s; }, "not a data file"},
      {"record length disagrees", [](std::string s) { s[10] = 99; return s; }, "not a data file"},
      {"no terminator", [](std::string s) { s[32 + 64] = 'X'; return s; }, "not a data file"},
      {"unknown field type", [](std::string s) { s[32 + 11] = 'Z'; return s; }, "unknown type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    dbftest::writeFile(dir / "bad.dbf", c.damage(good));
    std::string msg = errorOf([&] { DbfFile::open(dir / "bad.dbf", File::Mode::ReadOnly); });
    EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
  }
  // A count that claims more records than the file holds: opening works,
  // reading the missing record is an error.
  std::string s = good;
  s[4] = char(250);
  dbftest::writeFile(dir / "short.dbf", s);
  DbfFile dbf = DbfFile::open(dir / "short.dbf", File::Mode::ReadOnly);
  std::vector<char> rec(dbf.recordLength());
  dbf.readRecord(200, rec.data());
  std::string msg = errorOf([&] { dbf.readRecord(201, rec.data()); });
  EXPECT_NE(msg.find("reading file"), std::string::npos) << msg;
}

TEST(Dbf, RefusesInvalidDefinitions) {
  struct Case {
    std::vector<FieldDef> fields;
    const char* expected;
  } cases[] = {
      {{}, "at least one field"},
      {{{"TOOLONGNAME1", 'C', 5, 0}}, "1 to 10"},
      {{{"A", 'C', 5, 0}, {"a", 'N', 4, 0}}, "twice"},
      {{{"A", 'C', 0, 0}}, "width"},
      {{{"A", 'N', 5, 4}}, "decimals"},
      {{{"A", 'X', 5, 0}}, "cannot be created"},
      {{{"A B", 'C', 5, 0}}, "invalid character"},
  };
  for (const auto& c : cases) {
    std::string msg = errorOf([&] { DbfFile::validate(c.fields); });
    EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
  }
}
