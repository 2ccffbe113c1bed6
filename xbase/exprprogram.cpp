// The interpreter of compiled expressions; see exprprogram.h.
#include "xbase/exprprogram.h"

#include "xbase/exprstr.h"
#include "xbase/file.h"
#include "xbase/keycodec.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace xbase {

namespace {

// FoxPro's '=' on text (SET EXACT OFF): the left operand is compared over the
// length of the right one, blank padded when shorter. Machine byte order.
int compareText(const ExprSlot& a, const ExprSlot& b) {
  const uint32_t common = a.len < b.len ? a.len : b.len;
  if (common > 0) {
    const int c = std::memcmp(a.ptr, b.ptr, common);
    if (c != 0) return c < 0 ? -1 : 1;
  }
  for (uint32_t i = common; i < b.len; ++i)
    if (b.ptr[i] != ' ') return ' ' < b.ptr[i] ? -1 : 1;
  return 0;
}

int compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

bool holds(int c, ExprCmp cmp) {
  switch (cmp) {
    case ExprCmp::Eq: return c == 0;
    case ExprCmp::Ne: return c != 0;
    case ExprCmp::Lt: return c < 0;
    case ExprCmp::Le: return c <= 0;
    case ExprCmp::Gt: return c > 0;
    case ExprCmp::Ge: return c >= 0;
  }
  return false;
}

// Flips the case of the ASCII letters first..first+25 ('a' or 'A'); bytes
// >= 0x80 and everything else stay. Eight bytes at a time: a byte is a letter
// when its low seven bits are >= first and <= first+25 and its top bit is
// clear; the additions cannot carry across bytes because each 7-bit value
// plus the offset stays below 0x100.
void flipCase(const uint8_t* src, uint8_t* dst, uint32_t n, uint8_t first) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL;
  constexpr uint64_t kHigh = 0x8080808080808080ULL;
  const uint64_t fromFirst = kOnes * (0x80u - first);
  const uint64_t pastLast = kOnes * (0x80u - first - 26u);
  uint32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t x;
    std::memcpy(&x, src + i, 8);
    const uint64_t low7 = x & ~kHigh;
    const uint64_t letters = ((low7 + fromFirst) ^ (low7 + pastLast)) & ~x & kHigh;
    x ^= letters >> 2;  // 0x80 >> 2 == 0x20, the case bit
    std::memcpy(dst + i, &x, 8);
  }
  for (; i < n; ++i) {
    const uint8_t c = src[i];
    dst[i] = static_cast<uint8_t>(c - first) < 26 ? static_cast<uint8_t>(c ^ 0x20) : c;
  }
}

bool isBlankByte(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

void ExprProgram::run(const uint8_t* record, bool deleted, uint32_t recno) {
  uint8_t* const base = arena.data();
  ExprSlot* const s = registers.data();
  for (const ExprInstr& in : code) {
    ExprSlot& d = s[in.dst];
    switch (in.op) {
      case ExprOp::FieldC:
        d.ptr = record + in.i0;
        d.len = static_cast<uint32_t>(in.i1);
        break;
      case ExprOp::FieldN:
        d.num = parseNumericField(record + in.i0, static_cast<size_t>(in.i1));
        break;
      case ExprOp::FieldD:
        d.num = parseDateField(record + in.i0);
        break;
      case ExprOp::FieldL: {
        const uint8_t c = record[in.i0];
        d.flag = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        break;
      }
      case ExprOp::ConstC:
        d.ptr = base + in.i0;
        d.len = static_cast<uint32_t>(in.i1);
        break;
      case ExprOp::ConstN: d.num = in.num; break;
      case ExprOp::ConstL: d.flag = in.num != 0.0; break;
      case ExprOp::Deleted: d.flag = deleted; break;
      case ExprOp::Recno: d.num = recno; break;

      case ExprOp::Upper:
      case ExprOp::Lower: {
        const ExprSlot& a = s[in.a];
        uint8_t* out = base + in.buf;
        flipCase(a.ptr, out, a.len, in.op == ExprOp::Upper ? 'a' : 'A');
        d.ptr = out;
        d.len = a.len;
        break;
      }
      case ExprOp::Trim: {
        const ExprSlot& a = s[in.a];
        uint32_t n = a.len;
        while (n > 0 && a.ptr[n - 1] == ' ') --n;
        d.ptr = a.ptr;
        d.len = n;
        break;
      }
      case ExprOp::LTrim:
      case ExprOp::AllTrim: {
        const ExprSlot& a = s[in.a];
        uint32_t first = 0, n = a.len;
        while (first < n && a.ptr[first] == ' ') ++first;
        if (in.op == ExprOp::AllTrim)
          while (n > first && a.ptr[n - 1] == ' ') --n;
        d.ptr = a.ptr + first;
        d.len = n - first;
        break;
      }
      case ExprOp::SubStr: {
        const ExprSlot& a = s[in.a];
        const uint32_t start = static_cast<uint32_t>(in.i0);
        const uint32_t room = a.len > start ? a.len - start : 0;
        const uint32_t want = static_cast<uint32_t>(in.i1);
        d.ptr = a.ptr + (room ? start : 0);
        d.len = want < room ? want : room;
        break;
      }
      case ExprOp::Right: {
        const ExprSlot& a = s[in.a];
        const uint32_t want = static_cast<uint32_t>(in.i1);
        d.len = want < a.len ? want : a.len;
        d.ptr = a.ptr + (a.len - d.len);
        break;
      }
      case ExprOp::Concat: {
        uint8_t* out = base + in.buf;
        uint32_t n = 0;
        const uint16_t* op = args.data() + in.i0;
        for (int32_t k = 0; k < in.i1; ++k) {
          const ExprSlot& a = s[op[k]];
          if (a.len) std::memcpy(out + n, a.ptr, a.len);
          n += a.len;
        }
        d.ptr = out;
        d.len = n;
        break;
      }
      case ExprOp::ConcatTrimmed: {
        const ExprSlot& a = s[in.a];
        const ExprSlot& b = s[in.b];
        uint8_t* out = base + in.buf;
        uint32_t kept = a.len;
        while (kept > 0 && a.ptr[kept - 1] == ' ') --kept;
        if (kept) std::memcpy(out, a.ptr, kept);
        if (b.len) std::memcpy(out + kept, b.ptr, b.len);
        std::memset(out + kept + b.len, ' ', a.len - kept);
        d.ptr = out;
        d.len = a.len + b.len;
        break;
      }
      case ExprOp::Str: {
        uint8_t* out = base + in.buf;
        formatStr(s[in.a].num, in.i0, in.i1, reinterpret_cast<char*>(out));
        d.ptr = out;
        d.len = static_cast<uint32_t>(in.i0);
        break;
      }
      case ExprOp::Dtos: {
        uint8_t* out = base + in.buf;
        formatDate(static_cast<int32_t>(s[in.a].num), reinterpret_cast<char*>(out));
        d.ptr = out;
        d.len = 8;
        break;
      }
      case ExprOp::Val:
        d.num = parseNumericField(s[in.a].ptr, s[in.a].len);
        break;
      case ExprOp::EmptyC: {
        const ExprSlot& a = s[in.a];
        bool blank = true;
        for (uint32_t i = 0; i < a.len && blank; ++i) blank = isBlankByte(a.ptr[i]);
        d.flag = blank;
        break;
      }
      case ExprOp::EmptyN: d.flag = s[in.a].num == 0.0; break;
      case ExprOp::EmptyL: d.flag = !s[in.a].flag; break;
      case ExprOp::IifC: {
        const ExprSlot& pick = s[in.a].flag ? s[in.b] : s[in.c];
        d.ptr = pick.ptr;
        d.len = pick.len;
        break;
      }
      case ExprOp::IifN: d.num = s[in.a].flag ? s[in.b].num : s[in.c].num; break;
      case ExprOp::IifL: d.flag = s[in.a].flag ? s[in.b].flag : s[in.c].flag; break;

      case ExprOp::Not: d.flag = !s[in.a].flag; break;
      case ExprOp::And: d.flag = s[in.a].flag && s[in.b].flag; break;
      case ExprOp::Or: d.flag = s[in.a].flag || s[in.b].flag; break;

      case ExprOp::Neg: d.num = -s[in.a].num; break;
      case ExprOp::Add: d.num = s[in.a].num + s[in.b].num; break;
      case ExprOp::Sub: d.num = s[in.a].num - s[in.b].num; break;
      case ExprOp::Mul: d.num = s[in.a].num * s[in.b].num; break;
      case ExprOp::Div:
        if (s[in.b].num == 0.0)
          throw Error(ErrorKind::InvalidExpression, "Division by zero in expression \"" + text + "\"");
        d.num = s[in.a].num / s[in.b].num;
        break;
      case ExprOp::DateAdd:
      case ExprOp::DateSub: {
        const double date = s[in.a].num;
        const double days = std::trunc(s[in.b].num);
        // A blank date stays blank; so does a result outside the calendar.
        double r = date == 0.0 ? 0.0 : (in.op == ExprOp::DateAdd ? date + days : date - days);
        int y, m, dd;
        if (r != 0.0 && !civilFromJulianDay(static_cast<int32_t>(r), y, m, dd)) r = 0.0;
        d.num = r;
        break;
      }

      case ExprOp::CmpC: d.flag = holds(compareText(s[in.a], s[in.b]), in.cmp); break;
      case ExprOp::CmpExactC: {
        const ExprSlot& a = s[in.a];
        const ExprSlot& b = s[in.b];
        const bool same = a.len == b.len && (a.len == 0 || std::memcmp(a.ptr, b.ptr, a.len) == 0);
        d.flag = (in.cmp == ExprCmp::Eq) == same;
        break;
      }
      case ExprOp::CmpN: d.flag = holds(compareNumbers(s[in.a].num, s[in.b].num), in.cmp); break;
      case ExprOp::CmpL: d.flag = (in.cmp == ExprCmp::Eq) == (s[in.a].flag == s[in.b].flag); break;
    }
  }
}

int ExprProgram::operandCount(ExprOp op) {
  switch (op) {
    case ExprOp::FieldC: case ExprOp::FieldN: case ExprOp::FieldD: case ExprOp::FieldL:
    case ExprOp::ConstC: case ExprOp::ConstN: case ExprOp::ConstL:
    case ExprOp::Deleted: case ExprOp::Recno: case ExprOp::Concat:
      return 0;
    case ExprOp::IifC: case ExprOp::IifN: case ExprOp::IifL:
      return 3;
    case ExprOp::ConcatTrimmed: case ExprOp::And: case ExprOp::Or:
    case ExprOp::Add: case ExprOp::Sub: case ExprOp::Mul: case ExprOp::Div:
    case ExprOp::DateAdd: case ExprOp::DateSub:
    case ExprOp::CmpC: case ExprOp::CmpExactC: case ExprOp::CmpN: case ExprOp::CmpL:
      return 2;
    default:
      return 1;
  }
}

void ExprProgram::checkInvariants() const {
  assert(!code.empty());
  assert(code.back().dst == result);
  std::vector<bool> written(registers.size(), false);
  for (const ExprInstr& in : code) {
    assert(in.dst < registers.size() && !written[in.dst]);  // one instruction per slot
    const int n = operandCount(in.op);
    assert(n < 1 || written[in.a]);                       // invariant 1
    assert(n < 2 || written[in.b]);
    assert(n < 3 || written[in.c]);
    if (in.op == ExprOp::Concat) {
      assert(in.i0 >= 0 && size_t(in.i0) + size_t(in.i1) <= args.size());
      for (int32_t k = 0; k < in.i1; ++k) assert(written[args[size_t(in.i0 + k)]]);
    }
    if (in.op == ExprOp::ConstC) assert(size_t(in.i0) + size_t(in.i1) <= arena.size());
    assert(in.buf <= arena.size());
    written[in.dst] = true;
    (void)n;
  }
  (void)written;
}

}  // namespace xbase
