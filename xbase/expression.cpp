// Compiled xBase expressions and their key bytes; see expression.h.
#include "xbase/expression.h"

#include "xbase/exprcompiler.h"
#include "xbase/file.h"
#include "xbase/keycodec.h"

#include <algorithm>
#include <cstring>

namespace xbase {

Expression::Expression(ExprProgram program) : program_(std::move(program)) {
  switch (program_.type) {
    case ExprType::Character: keyLength_ = program_.maxLength; break;
    case ExprType::Numeric: keyLength_ = kNumberKeyLength; break;
    case ExprType::Date: keyLength_ = kDateKeyLength; break;
    case ExprType::Logical: keyLength_ = 1; break;
  }
}

Expression Expression::build(std::string_view text, const std::vector<FieldRef>& fields,
                             Purpose purpose) {
  Expression e(compileExpression(text, fields));
  auto refuse = [&](const std::string& why) {
    throw Error(ErrorKind::InvalidExpression, "Invalid expression \"" + std::string(text) + "\": " + why);
  };
  if (purpose == Purpose::Key) {
    if (e.type() == ExprType::Logical) refuse("a logical value cannot be an index key");
    if (e.keyLength() == 0) refuse("the index key would be empty");
    if (e.keyLength() > kMaxKeyLength)
      refuse("the index key would be " + std::to_string(e.keyLength()) +
             " bytes long; the most is " + std::to_string(kMaxKeyLength));
  } else if (purpose == Purpose::Filter && e.type() != ExprType::Logical) {
    refuse("a filter must be a logical expression");
  }
  return e;
}

bool Expression::usesField(size_t index) const {
  return std::binary_search(program_.fields.begin(), program_.fields.end(),
                            static_cast<uint32_t>(index));
}

void Expression::requireType(ExprType type, const char* what) const {
  if (program_.type != type)
    throw Error(ErrorKind::InvalidExpression, "Expression \"" + program_.text + "\" is not " + what);
}

void Expression::evaluateKey(const uint8_t* record, bool deleted, uint8_t* out,
                             uint32_t recno) {
  program_.run(record, deleted, recno);
  const ExprSlot& v = program_.value();
  switch (program_.type) {
    case ExprType::Character: {
      const uint32_t n = std::min(v.len, keyLength_);
      if (n) std::memcpy(out, v.ptr, n);
      std::memset(out + n, ' ', keyLength_ - n);
      break;
    }
    case ExprType::Numeric:
    case ExprType::Date:
      encodeNumberKey(v.num, out);
      break;
    case ExprType::Logical:
      out[0] = v.flag ? 'T' : 'F';
      break;
  }
}

void Expression::evaluateKey(const uint8_t* record, bool deleted, std::string& out,
                             uint32_t recno) {
  out.resize(keyLength_);
  evaluateKey(record, deleted, reinterpret_cast<uint8_t*>(out.data()), recno);
}

bool Expression::evaluateBool(const uint8_t* record, bool deleted, uint32_t recno) {
  requireType(ExprType::Logical, "a logical expression");
  program_.run(record, deleted, recno);
  return program_.value().flag;
}

std::string Expression::evaluateText(const uint8_t* record, bool deleted, uint32_t recno) {
  requireType(ExprType::Character, "a character expression");
  program_.run(record, deleted, recno);
  const ExprSlot& v = program_.value();
  return std::string(reinterpret_cast<const char*>(v.ptr), v.len);
}

double Expression::evaluateNumber(const uint8_t* record, bool deleted, uint32_t recno) {
  if (program_.type != ExprType::Numeric && program_.type != ExprType::Date)
    throw Error(ErrorKind::InvalidExpression, "Expression \"" + program_.text + "\" is neither numeric nor a date");
  program_.run(record, deleted, recno);
  return program_.value().num;
}

}  // namespace xbase
