// ExprProgram: a compiled expression as a flat list of instructions over
// value slots, run once per record.
//
// Every node of the expression owns one slot. Instructions come in postorder,
// so an instruction's operands are always computed before it; the last
// instruction writes the result slot. Character values are views (pointer and
// length): a field reference points into the record, TRIM/SUBSTR/LEFT/RIGHT/
// IIF narrow or pick a view, and only operations that make new text (UPPER,
// LOWER, concatenation, STR, DTOS) write, into their own buffer in the arena.
// Buffers are sized at compile time to the node's maximum length, so a run
// allocates nothing.
//
// Invariants:
//   1. For every instruction, a, b, c and the Concat operand list name slots
//      written by earlier instructions (or constant slots).
//   2. A character slot's runtime length never exceeds its node's maximum
//      length, so writes stay inside the node's buffer.
#pragma once

#include "xbase/exprfield.h"

#include <cstdint>
#include <string>
#include <vector>

namespace xbase {

enum class ExprOp : uint8_t {
  // leaves
  FieldC, FieldN, FieldD, FieldL,  // i0 = offset, i1 = length
  ConstC,                          // i0 = arena offset, i1 = length
  ConstN, ConstL,                  // value preset in the instruction's num
  Deleted, Recno,
  // character
  Upper, Lower,                    // into buf
  Trim, LTrim, AllTrim,            // views
  SubStr,                          // view: i0 = start (0-based), i1 = length
  Right,                           // view: i1 = length
  Concat,                          // into buf: i0 = first of args, i1 = count
  ConcatTrimmed,                   // a - b: a's trailing blanks move to the end
  Str,                             // into buf: i0 = width, i1 = decimals
  Dtos,                            // into buf (8 bytes)
  Val,
  EmptyC, EmptyN, EmptyL,
  IifC, IifN, IifL,                // a = condition, b = then, c = else
  // logical
  Not, And, Or,
  // numeric and date
  Neg, Add, Sub, Mul, Div,
  DateAdd, DateSub,                // a = date, b = days
  // comparisons: cmp = ExprCmp
  CmpC, CmpExactC, CmpN, CmpL,
};

enum class ExprCmp : uint8_t { Eq, Ne, Lt, Le, Gt, Ge };

struct ExprInstr {
  ExprOp op;
  ExprCmp cmp = ExprCmp::Eq;
  uint16_t dst = 0;
  uint16_t a = 0, b = 0, c = 0;
  int32_t i0 = 0, i1 = 0;
  uint32_t buf = 0;    // arena offset of the output buffer
  double num = 0.0;    // ConstN value; ConstL uses num != 0
};

struct ExprSlot {
  const uint8_t* ptr = nullptr;  // character value
  uint32_t len = 0;
  double num = 0.0;              // numeric value, or Julian day (0 = blank)
  bool flag = false;             // logical value
};

class ExprProgram {
public:
  std::string text;                // the expression as written
  ExprType type = ExprType::Logical;
  uint32_t maxLength = 0;          // character results: longest value
  bool usesDeleted = false;
  std::vector<uint32_t> fields;    // indexes of the referenced fields
  std::vector<ExprInstr> code;
  std::vector<uint16_t> args;      // operand lists of Concat
  std::vector<uint8_t> arena;      // constant text and output buffers
  std::vector<ExprSlot> registers;  // value slots, one per instruction result or constant
  uint16_t result = 0;

  // Runs the program on one record (byte 0 = deletion flag). Throws Error
  // on a division by zero.
  void run(const uint8_t* record, bool deleted, uint32_t recno);

  const ExprSlot& value() const { return registers[result]; }

  // Slots an instruction reads through a, b and c.
  static int operandCount(ExprOp op);

  void checkInvariants() const;
};

}  // namespace xbase
