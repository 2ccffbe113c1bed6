#include "xbase/dbfvalue.h"

#include "xbase/keycodec.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace xbase {

namespace {

int64_t le64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return static_cast<int64_t>(v);
}
int32_t le32s(const char* p) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return static_cast<int32_t>(v);
}

bool nullBitSet(const DbfHeader& h, int bit, const char* rec) {
  const DbfField* nf = h.nullFlagsField();
  if (!nf || bit < 0 || uint32_t(bit / 8) >= nf->length) return false;
  auto byte = static_cast<unsigned char>(rec[nf->offset + bit / 8]);
  return (byte >> (bit % 8)) & 1;
}

std::string trimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return std::string(s.substr(0, n));
}

std::string ymd(int y, int m, int d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", y, m, d);
  return b;
}

}  // namespace

std::string DbfValue::text(const DbfHeader& h, const DbfField& f, const char* rec) {
  std::string_view r = raw(f, rec);
  if ((f.type == 'V' || f.type == 'Q') && nullBitSet(h, f.varBit, rec)) {
    size_t len = static_cast<unsigned char>(r.back());
    return std::string(r.substr(0, std::min<size_t>(len, r.size() - 1)));
  }
  if (f.type == 'Q') return std::string(r);
  return trimRight(r);
}

bool DbfValue::isBlank(const DbfField& f, const char* rec) {
  std::string_view r = raw(f, rec);
  switch (f.type) {
    case 'I': case 'B': case 'Y': case 'T': case '0':
      for (char c : r)
        if (c != 0) return false;
      return true;
    case 'M': case 'G': case 'P':
      if (f.length == 4) return le32s(rec + f.offset) == 0;
      break;
    default:
      break;
  }
  for (char c : r)
    if (c != ' ' && c != '\0') return false;
  return true;
}

bool DbfValue::isNull(const DbfHeader& h, const DbfField& f, const char* rec) {
  return nullBitSet(h, f.nullBit, rec);
}

double DbfValue::number(const DbfField& f, const char* rec) {
  const char* p = rec + f.offset;
  switch (f.type) {
    case 'I': return le32s(p);
    case 'Y': return double(le64(p)) / 10000.0;
    case 'B': {
      uint64_t bits = static_cast<uint64_t>(le64(p));
      double v;
      std::memcpy(&v, &bits, sizeof v);
      return v;
    }
    default: {
      char b[64];
      size_t n = std::min<size_t>(f.length, sizeof b - 1);
      std::memcpy(b, p, n);
      b[n] = 0;
      // FoxPro accepts a decimal comma in stored numbers.
      for (size_t i = 0; i < n; ++i)
        if (b[i] == ',') b[i] = '.';
      return std::strtod(b, nullptr);
    }
  }
}

std::string DbfValue::date(const DbfField& f, const char* rec) {
  const char* p = rec + f.offset;
  if (f.type == 'T') {
    int32_t jd = le32s(p);
    if (jd == 0) return "";
    int y, m, d;
    if (!civilFromJulianDay(jd, y, m, d)) return "";
    return ymd(y, m, d);
  }
  std::string s = trimRight(raw(f, rec));
  if (s.empty() || s.find_first_not_of('0') == std::string::npos) return "";
  return s;
}

std::optional<bool> DbfValue::logical(const DbfField& f, const char* rec) {
  switch (rec[f.offset]) {
    case 'T': case 't': case 'Y': case 'y': return true;
    case 'F': case 'f': case 'N': case 'n': return false;
    default: return std::nullopt;
  }
}

uint32_t DbfValue::memoBlock(const DbfField& f, const char* rec) {
  const char* p = rec + f.offset;
  if (f.length == 4) return static_cast<uint32_t>(le32s(p));
  uint64_t v = 0;
  bool any = false;
  for (uint32_t i = 0; i < f.length; ++i) {
    char c = p[i];
    if (c == ' ' || c == '\0') {
      if (any) break;
      continue;
    }
    if (c < '0' || c > '9')
      throw Error(ErrorKind::DamagedData, "Memo pointer of field " + f.name + " is not a number");
    v = v * 10 + uint64_t(c - '0');
    if (v > 0xFFFFFFFFull) throw Error(ErrorKind::DamagedData, "Memo pointer of field " + f.name + " is out of range");
    any = true;
  }
  return static_cast<uint32_t>(v);
}

void DbfValue::setText(const DbfField& f, char* rec, std::string_view value) {
  char* p = rec + f.offset;
  size_t n = std::min<size_t>(value.size(), f.length);
  std::memcpy(p, value.data(), n);
  std::memset(p + n, ' ', f.length - n);
}

bool DbfValue::setNumber(const DbfField& f, char* rec, double value) {
  char* p = rec + f.offset;
  if (f.type == 'I') {
    auto v = static_cast<uint32_t>(static_cast<int32_t>(std::llround(value)));
    for (int i = 0; i < 4; ++i) p[i] = char(v >> (8 * i));
    return true;
  }
  if (!std::isfinite(value)) {
    std::memset(p, '*', f.length);
    return false;
  }
  // Halves round away from zero, as xBase engines show them (printf would
  // round an exact half to even).
  double scale = std::pow(10.0, int(f.decimals));
  if (std::fabs(value * scale) < 9e15) value = std::round(value * scale) / scale;
  char b[512];
  int n = std::snprintf(b, sizeof b, "%*.*f", int(f.length), int(f.decimals), value);
  if (n < 0 || uint32_t(n) > f.length) {
    // Too wide: FoxPro shows an overflowing number as asterisks.
    std::memset(p, '*', f.length);
    return false;
  }
  // "-0.00" would sort and compare oddly; store zero without its sign.
  if (std::strchr(b, '-') && std::strtod(b, nullptr) == 0.0) {
    n = std::snprintf(b, sizeof b, "%*.*f", int(f.length), int(f.decimals), 0.0);
  }
  std::memcpy(p, b, f.length);
  return true;
}

void DbfValue::setNumberText(const DbfField& f, char* rec, std::string_view value) {
  size_t b = value.find_first_not_of(' ');
  size_t e = value.find_last_not_of(' ');
  std::string_view v = b == std::string_view::npos ? std::string_view() : value.substr(b, e - b + 1);
  char* p = rec + f.offset;
  if (v.size() > f.length) {
    std::memset(p, '*', f.length);
    return;
  }
  std::memset(p, ' ', f.length - v.size());
  std::memcpy(p + f.length - v.size(), v.data(), v.size());
}

void DbfValue::setDate(const DbfField& f, char* rec, std::string_view yyyymmdd) {
  char* p = rec + f.offset;
  if (yyyymmdd.empty() || yyyymmdd.find_first_not_of(' ') == std::string_view::npos) {
    setBlank(f, rec);
    return;
  }
  bool ok = yyyymmdd.size() == 8;
  for (char c : yyyymmdd) ok = ok && c >= '0' && c <= '9';
  if (!ok) throw Error(ErrorKind::InvalidArgument, "Invalid date '" + std::string(yyyymmdd) + "' for field " + f.name);
  if (f.type == 'T') {
    auto jd = static_cast<uint32_t>(parseDateText(yyyymmdd));
    for (int i = 0; i < 4; ++i) p[i] = char(jd >> (8 * i));
    std::memset(p + 4, 0, 4);
    return;
  }
  std::memcpy(p, yyyymmdd.data(), 8);
}

void DbfValue::setLogical(const DbfField& f, char* rec, std::optional<bool> value) {
  rec[f.offset] = value ? (*value ? 'T' : 'F') : ' ';
}

void DbfValue::setMemoBlock(const DbfField& f, char* rec, uint32_t block) {
  char* p = rec + f.offset;
  if (f.length == 4) {
    for (int i = 0; i < 4; ++i) p[i] = char(block >> (8 * i));
    return;
  }
  if (block == 0) {
    std::memset(p, ' ', f.length);
    return;
  }
  char b[32];
  int n = std::snprintf(b, sizeof b, "%*u", int(f.length), block);
  std::memcpy(p, b + (n - int(f.length)), f.length);
}

void DbfValue::setBlank(const DbfField& f, char* rec) {
  char* p = rec + f.offset;
  switch (f.type) {
    case 'I': case 'B': case 'Y': case 'T': case '0':
      std::memset(p, 0, f.length);
      return;
    case 'M': case 'G': case 'P':
      if (f.length == 4) {
        std::memset(p, 0, f.length);
        return;
      }
      break;
    default:
      break;
  }
  std::memset(p, ' ', f.length);
}

std::string DbfValue::display(const DbfHeader& h, const DbfField& f, const char* rec) {
  if (isNull(h, f, rec)) return ".NULL.";
  char b[64];
  switch (f.type) {
    case 'N': case 'F':
      if (isBlank(f, rec)) return "";
      std::snprintf(b, sizeof b, "%.*f", int(f.decimals), number(f, rec));
      return b;
    case 'I':
      std::snprintf(b, sizeof b, "%d", le32s(rec + f.offset));
      return b;
    case 'Y':
      std::snprintf(b, sizeof b, "%.4f", number(f, rec));
      return b;
    case 'B':
      std::snprintf(b, sizeof b, "%.*f", int(f.decimals), number(f, rec));
      return b;
    case 'D':
      return date(f, rec);
    case 'T': {
      std::string d = date(f, rec);
      if (d.empty()) return d;
      int32_t ms = le32s(rec + f.offset + 4);
      std::snprintf(b, sizeof b, "%02d%02d%02d", ms / 3600000, (ms / 60000) % 60, (ms / 1000) % 60);
      return d + b;
    }
    case 'L': {
      auto v = logical(f, rec);
      return v ? (*v ? "T" : "F") : "?";
    }
    default:
      return text(h, f, rec);
  }
}

}  // namespace xbase
