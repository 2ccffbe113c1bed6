// Parser, type checker and code layout of xBase expressions; the grammar and
// the function list are in exprcompiler.h, the program form in exprprogram.h.
#include "xbase/exprcompiler.h"

#include "xbase/exprlexer.h"
#include "xbase/exprstr.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace xbase {

namespace {

// Longest character value an expression may build.
constexpr uint32_t kMaxTextLength = 65535;
constexpr size_t kMaxSlots = 65535;

struct Node {
  ExprOp op;
  ExprType type;
  size_t pos = 0;          // where the node starts in the text, for messages
  uint32_t maxLen = 0;     // character nodes: longest value
  ExprCmp cmp = ExprCmp::Eq;
  int32_t i0 = 0, i1 = 0;
  double num = 0.0;        // ConstN value, ConstL as 0/1
  std::string text;        // ConstC contents
  std::vector<std::unique_ptr<Node>> kids;
};
using NodePtr = std::unique_ptr<Node>;

enum class Func {
  Str, Upper, Lower, SubStr, Left, Right, Trim, RTrim, LTrim, AllTrim,
  Dtos, Val, Empty, Iif, Deleted, Recno,
};

struct FuncInfo {
  const char* name;
  Func func;
  int minArgs;
  int maxArgs;
};

constexpr FuncInfo kFunctions[] = {
    {"STR", Func::Str, 1, 3},         {"UPPER", Func::Upper, 1, 1},
    {"LOWER", Func::Lower, 1, 1},     {"SUBSTR", Func::SubStr, 2, 3},
    {"LEFT", Func::Left, 2, 2},       {"RIGHT", Func::Right, 2, 2},
    {"TRIM", Func::Trim, 1, 1},       {"RTRIM", Func::RTrim, 1, 1},
    {"LTRIM", Func::LTrim, 1, 1},     {"ALLTRIM", Func::AllTrim, 1, 1},
    {"DTOS", Func::Dtos, 1, 1},       {"VAL", Func::Val, 1, 1},
    {"EMPTY", Func::Empty, 1, 1},     {"IIF", Func::Iif, 3, 3},
    {"DELETED", Func::Deleted, 0, 0}, {"RECNO", Func::Recno, 0, 0},
};

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

const char* typeName(ExprType t) {
  switch (t) {
    case ExprType::Character: return "character";
    case ExprType::Numeric: return "numeric";
    case ExprType::Date: return "date";
    case ExprType::Logical: return "logical";
  }
  return "unknown";
}

// Exact name first; otherwise a unique function whose name starts with the
// given four or more letters.
const FuncInfo* findFunction(const std::string& name) {
  for (const FuncInfo& f : kFunctions)
    if (name == f.name) return &f;
  if (name.size() < 4) return nullptr;
  const FuncInfo* found = nullptr;
  for (const FuncInfo& f : kFunctions) {
    if (std::string_view(f.name).starts_with(name)) {
      if (found) return nullptr;
      found = &f;
    }
  }
  return found;
}

class Compiler {
public:
  Compiler(std::string_view text, std::span<const FieldRef> fields)
      : text_(text), fields_(fields), lexer_(text) {}

  ExprProgram run() {
    if (lexer_.peek().kind == TokenKind::End) fail(0, "the expression is empty");
    NodePtr root = parseOr();
    if (lexer_.peek().kind != TokenKind::End)
      fail(lexer_.peek().pos, "unexpected " + describeToken(lexer_.peek()) +
                                  " after the end of the expression");
    program_.text = std::string(text_);
    program_.type = root->type;
    program_.maxLength = root->maxLen;
    program_.result = emit(*root);
    std::sort(program_.fields.begin(), program_.fields.end());
    program_.fields.erase(std::unique(program_.fields.begin(), program_.fields.end()),
                          program_.fields.end());
#ifndef NDEBUG
    program_.checkInvariants();
#endif
    return std::move(program_);
  }

private:
  [[noreturn]] void fail(size_t pos, const std::string& what) const {
    throwExpressionError(text_, pos, what);
  }

  void expect(TokenKind kind, const char* what) {
    if (lexer_.peek().kind != kind)
      fail(lexer_.peek().pos, std::string("expected ") + what + ", found " +
                                  describeToken(lexer_.peek()));
    lexer_.next();
  }

  static NodePtr node(ExprOp op, ExprType type, size_t pos) {
    auto n = std::make_unique<Node>();
    n->op = op;
    n->type = type;
    n->pos = pos;
    return n;
  }

  static NodePtr unary(ExprOp op, ExprType type, NodePtr a) {
    NodePtr n = node(op, type, a->pos);
    n->kids.push_back(std::move(a));
    return n;
  }

  static NodePtr binary(ExprOp op, ExprType type, NodePtr a, NodePtr b) {
    NodePtr n = node(op, type, a->pos);
    n->kids.push_back(std::move(a));
    n->kids.push_back(std::move(b));
    return n;
  }

  static bool isConstNumber(const Node& n) { return n.op == ExprOp::ConstN; }

  uint32_t addLengths(uint32_t a, uint32_t b, size_t pos) const {
    if (uint64_t{a} + b > kMaxTextLength)
      fail(pos, "the character result would be longer than " +
                    std::to_string(kMaxTextLength) + " bytes");
    return a + b;
  }

  void requireType(const Node& n, ExprType type, const std::string& context) const {
    if (n.type != type)
      fail(n.pos, context + " needs a " + typeName(type) + " value, not a " +
                      typeName(n.type) + " one");
  }

  // ---- grammar ------------------------------------------------------------

  NodePtr parseOr() {
    NodePtr left = parseAnd();
    while (lexer_.peek().kind == TokenKind::Or) {
      lexer_.next();
      NodePtr right = parseAnd();
      requireType(*left, ExprType::Logical, ".OR.");
      requireType(*right, ExprType::Logical, ".OR.");
      left = binary(ExprOp::Or, ExprType::Logical, std::move(left), std::move(right));
    }
    return left;
  }

  NodePtr parseAnd() {
    NodePtr left = parseNot();
    while (lexer_.peek().kind == TokenKind::And) {
      lexer_.next();
      NodePtr right = parseNot();
      requireType(*left, ExprType::Logical, ".AND.");
      requireType(*right, ExprType::Logical, ".AND.");
      left = binary(ExprOp::And, ExprType::Logical, std::move(left), std::move(right));
    }
    return left;
  }

  NodePtr parseNot() {
    if (lexer_.peek().kind == TokenKind::Not) {
      const size_t pos = lexer_.next().pos;
      NodePtr operand = parseNot();
      requireType(*operand, ExprType::Logical, ".NOT.");
      NodePtr n = unary(ExprOp::Not, ExprType::Logical, std::move(operand));
      n->pos = pos;
      return n;
    }
    return parseRelation();
  }

  static bool comparison(TokenKind k, ExprCmp& cmp) {
    switch (k) {
      case TokenKind::Equal: cmp = ExprCmp::Eq; return true;
      case TokenKind::ExactEqual: cmp = ExprCmp::Eq; return true;
      case TokenKind::NotEqual: cmp = ExprCmp::Ne; return true;
      case TokenKind::Less: cmp = ExprCmp::Lt; return true;
      case TokenKind::LessEqual: cmp = ExprCmp::Le; return true;
      case TokenKind::Greater: cmp = ExprCmp::Gt; return true;
      case TokenKind::GreaterEqual: cmp = ExprCmp::Ge; return true;
      default: return false;
    }
  }

  NodePtr parseRelation() {
    NodePtr left = parseAdditive();
    ExprCmp cmp;
    while (comparison(lexer_.peek().kind, cmp)) {
      const Token op = lexer_.next();
      NodePtr right = parseAdditive();
      if (left->type != right->type)
        fail(op.pos, "cannot compare a " + std::string(typeName(left->type)) +
                         " value with a " + typeName(right->type) + " one");
      ExprOp code = ExprOp::CmpN;
      switch (left->type) {
        case ExprType::Character:
          code = op.kind == TokenKind::ExactEqual ? ExprOp::CmpExactC : ExprOp::CmpC;
          break;
        case ExprType::Numeric:
        case ExprType::Date:
          code = ExprOp::CmpN;
          break;
        case ExprType::Logical:
          if (cmp != ExprCmp::Eq && cmp != ExprCmp::Ne)
            fail(op.pos, "logical values can only be compared with = or <>");
          code = ExprOp::CmpL;
          break;
      }
      left = binary(code, ExprType::Logical, std::move(left), std::move(right));
      left->cmp = cmp;
    }
    return left;
  }

  NodePtr parseAdditive() {
    NodePtr left = parseTerm();
    while (lexer_.peek().kind == TokenKind::Plus || lexer_.peek().kind == TokenKind::Minus) {
      const Token op = lexer_.next();
      NodePtr right = parseTerm();
      left = op.kind == TokenKind::Plus ? makePlus(op, std::move(left), std::move(right))
                                        : makeMinus(op, std::move(left), std::move(right));
    }
    return left;
  }

  NodePtr makePlus(const Token& op, NodePtr a, NodePtr b) {
    const ExprType ta = a->type, tb = b->type;
    if (ta == ExprType::Character && tb == ExprType::Character) {
      const uint32_t len = addLengths(a->maxLen, b->maxLen, op.pos);
      // Chains of '+' become one concatenation.
      NodePtr n = a->op == ExprOp::Concat ? std::move(a) : unary(ExprOp::Concat, ExprType::Character, std::move(a));
      if (b->op == ExprOp::Concat) {
        for (NodePtr& k : b->kids) n->kids.push_back(std::move(k));
      } else {
        n->kids.push_back(std::move(b));
      }
      n->maxLen = len;
      return n;
    }
    if (ta == ExprType::Numeric && tb == ExprType::Numeric) return arithmetic(ExprOp::Add, std::move(a), std::move(b));
    if (ta == ExprType::Date && tb == ExprType::Numeric)
      return binary(ExprOp::DateAdd, ExprType::Date, std::move(a), std::move(b));
    if (ta == ExprType::Numeric && tb == ExprType::Date) {
      const size_t pos = a->pos;
      NodePtr n = binary(ExprOp::DateAdd, ExprType::Date, std::move(b), std::move(a));
      n->pos = pos;
      return n;
    }
    fail(op.pos, std::string("'+' cannot combine a ") + typeName(ta) + " value with a " +
                     typeName(tb) + " one");
  }

  NodePtr makeMinus(const Token& op, NodePtr a, NodePtr b) {
    const ExprType ta = a->type, tb = b->type;
    if (ta == ExprType::Character && tb == ExprType::Character) {
      const uint32_t len = addLengths(a->maxLen, b->maxLen, op.pos);
      NodePtr n = binary(ExprOp::ConcatTrimmed, ExprType::Character, std::move(a), std::move(b));
      n->maxLen = len;
      return n;
    }
    if (ta == ExprType::Numeric && tb == ExprType::Numeric) return arithmetic(ExprOp::Sub, std::move(a), std::move(b));
    if (ta == ExprType::Date && tb == ExprType::Numeric)
      return binary(ExprOp::DateSub, ExprType::Date, std::move(a), std::move(b));
    if (ta == ExprType::Date && tb == ExprType::Date)
      return binary(ExprOp::Sub, ExprType::Numeric, std::move(a), std::move(b));
    fail(op.pos, std::string("'-' cannot take a ") + typeName(tb) + " value from a " +
                     typeName(ta) + " one");
  }

  // Numeric operation; folded when both sides are constants.
  NodePtr arithmetic(ExprOp op, NodePtr a, NodePtr b) {
    if (isConstNumber(*a) && isConstNumber(*b)) {
      double v = 0.0;
      switch (op) {
        case ExprOp::Add: v = a->num + b->num; break;
        case ExprOp::Sub: v = a->num - b->num; break;
        case ExprOp::Mul: v = a->num * b->num; break;
        case ExprOp::Div:
          if (b->num == 0.0) fail(b->pos, "division by zero");
          v = a->num / b->num;
          break;
        default: assert(false);
      }
      a->num = v;
      return a;
    }
    return binary(op, ExprType::Numeric, std::move(a), std::move(b));
  }

  NodePtr parseTerm() {
    NodePtr left = parseUnary();
    while (lexer_.peek().kind == TokenKind::Star || lexer_.peek().kind == TokenKind::Slash) {
      const Token op = lexer_.next();
      NodePtr right = parseUnary();
      const char* name = op.kind == TokenKind::Star ? "'*'" : "'/'";
      requireType(*left, ExprType::Numeric, name);
      requireType(*right, ExprType::Numeric, name);
      left = arithmetic(op.kind == TokenKind::Star ? ExprOp::Mul : ExprOp::Div,
                        std::move(left), std::move(right));
    }
    return left;
  }

  NodePtr parseUnary() {
    const TokenKind k = lexer_.peek().kind;
    if (k == TokenKind::Minus || k == TokenKind::Plus) {
      const size_t pos = lexer_.next().pos;
      NodePtr operand = parseUnary();
      requireType(*operand, ExprType::Numeric, k == TokenKind::Minus ? "unary '-'" : "unary '+'");
      if (k == TokenKind::Plus) return operand;
      if (isConstNumber(*operand)) {
        operand->num = -operand->num;
        operand->pos = pos;
        return operand;
      }
      NodePtr n = unary(ExprOp::Neg, ExprType::Numeric, std::move(operand));
      n->pos = pos;
      return n;
    }
    return parsePrimary();
  }

  NodePtr parsePrimary() {
    const Token t = lexer_.next();
    switch (t.kind) {
      case TokenKind::Number: {
        NodePtr n = node(ExprOp::ConstN, ExprType::Numeric, t.pos);
        n->num = t.number;
        return n;
      }
      case TokenKind::String: {
        NodePtr n = node(ExprOp::ConstC, ExprType::Character, t.pos);
        n->text = std::string(t.text);
        n->maxLen = static_cast<uint32_t>(std::min<size_t>(t.text.size(), kMaxTextLength));
        return n;
      }
      case TokenKind::True:
      case TokenKind::False: {
        NodePtr n = node(ExprOp::ConstL, ExprType::Logical, t.pos);
        n->num = t.kind == TokenKind::True ? 1.0 : 0.0;
        return n;
      }
      case TokenKind::LParen: {
        NodePtr inner = parseOr();
        expect(TokenKind::RParen, "')'");
        inner->pos = t.pos;
        return inner;
      }
      case TokenKind::Name:
        if (lexer_.peek().kind == TokenKind::LParen) return parseCall(t);
        if (lexer_.peek().kind == TokenKind::Arrow)
          fail(t.pos, "alias prefixes ('" + std::string(t.text) + "->') are not supported");
        return fieldNode(t);
      case TokenKind::End:
        fail(t.pos, "the expression ends where a value was expected");
      default:
        fail(t.pos, "unexpected " + describeToken(t));
    }
  }

  NodePtr fieldNode(const Token& t) {
    const std::string name = upper(t.text);
    for (size_t i = 0; i < fields_.size(); ++i) {
      const FieldRef& f = fields_[i];
      if (upper(f.name) != name) continue;
      NodePtr n;
      switch (f.type) {
        case 'C':
          n = node(ExprOp::FieldC, ExprType::Character, t.pos);
          n->maxLen = f.length;
          break;
        case 'N':
        case 'F':
          n = node(ExprOp::FieldN, ExprType::Numeric, t.pos);
          break;
        case 'D':
          if (f.length != 8) fail(t.pos, "date field " + name + " is not 8 bytes wide");
          n = node(ExprOp::FieldD, ExprType::Date, t.pos);
          break;
        case 'L':
          n = node(ExprOp::FieldL, ExprType::Logical, t.pos);
          break;
        case 'M':
        case 'G':
        case 'P':
          fail(t.pos, "memo field " + name + " cannot be used in an expression");
        default:
          fail(t.pos, "field " + name + " has type '" + std::string(1, f.type) +
                          "', which expressions do not support");
      }
      if (f.length == 0 || f.length > kMaxTextLength)
        fail(t.pos, "field " + name + " has an invalid length");
      n->i0 = static_cast<int32_t>(f.offset);
      n->i1 = static_cast<int32_t>(f.length);
      program_.fields.push_back(static_cast<uint32_t>(i));
      return n;
    }
    fail(t.pos, "unknown field " + name);
  }

  // A constant whole number for a width, a length or a position.
  int32_t constantArg(const Node& n, const FuncInfo& f, int index, int32_t min, int32_t max) const {
    const std::string which = "argument " + std::to_string(index + 1) + " of " + f.name;
    if (!isConstNumber(n)) fail(n.pos, which + " must be a constant number");
    const double v = std::trunc(n.num);
    if (v < min || v > max)
      fail(n.pos, which + " must be between " + std::to_string(min) + " and " + std::to_string(max));
    return static_cast<int32_t>(v);
  }

  NodePtr parseCall(const Token& nameToken) {
    const std::string name = upper(nameToken.text);
    const FuncInfo* f = findFunction(name);
    if (!f) fail(nameToken.pos, "unknown function " + name + "()");
    lexer_.next();  // '('
    std::vector<NodePtr> args;
    if (lexer_.peek().kind != TokenKind::RParen) {
      args.push_back(parseOr());
      while (lexer_.peek().kind == TokenKind::Comma) {
        lexer_.next();
        args.push_back(parseOr());
      }
    }
    expect(TokenKind::RParen, "')' or ','");
    const int count = static_cast<int>(args.size());
    if (count < f->minArgs || count > f->maxArgs) {
      std::string expected = f->minArgs == f->maxArgs
                                 ? std::to_string(f->minArgs)
                                 : std::to_string(f->minArgs) + " to " + std::to_string(f->maxArgs);
      fail(nameToken.pos, std::string(f->name) + "() takes " + expected + " argument" +
                              (f->maxArgs == 1 ? "" : "s") + ", not " + std::to_string(count));
    }
    const std::string ctx = std::string(f->name) + "()";
    const size_t pos = nameToken.pos;
    auto arg = [&](int i) -> NodePtr& { return args[static_cast<size_t>(i)]; };

    NodePtr n;
    switch (f->func) {
      case Func::Str: {
        requireType(*arg(0), ExprType::Numeric, ctx);
        const int32_t width = count > 1 ? constantArg(*arg(1), *f, 1, 1, kMaxStrWidth) : 10;
        const int32_t decimals = count > 2 ? constantArg(*arg(2), *f, 2, 0, kMaxStrDecimals) : 0;
        n = unary(ExprOp::Str, ExprType::Character, std::move(arg(0)));
        n->i0 = width;
        n->i1 = decimals;
        n->maxLen = static_cast<uint32_t>(width);
        break;
      }
      case Func::Upper:
      case Func::Lower:
      case Func::Trim:
      case Func::RTrim:
      case Func::LTrim:
      case Func::AllTrim: {
        requireType(*arg(0), ExprType::Character, ctx);
        ExprOp op = ExprOp::Trim;
        switch (f->func) {
          case Func::Upper: op = ExprOp::Upper; break;
          case Func::Lower: op = ExprOp::Lower; break;
          case Func::LTrim: op = ExprOp::LTrim; break;
          case Func::AllTrim: op = ExprOp::AllTrim; break;
          default: break;  // TRIM and RTRIM
        }
        const uint32_t len = arg(0)->maxLen;
        n = unary(op, ExprType::Character, std::move(arg(0)));
        n->maxLen = len;
        break;
      }
      case Func::SubStr:
      case Func::Left: {
        requireType(*arg(0), ExprType::Character, ctx);
        const uint32_t srcLen = arg(0)->maxLen;
        int32_t start = 0, length;
        if (f->func == Func::SubStr) {
          start = constantArg(*arg(1), *f, 1, 1, std::numeric_limits<int32_t>::max()) - 1;
          length = count > 2 ? constantArg(*arg(2), *f, 2, 0, std::numeric_limits<int32_t>::max())
                             : std::numeric_limits<int32_t>::max();
        } else {
          length = constantArg(*arg(1), *f, 1, 0, std::numeric_limits<int32_t>::max());
        }
        const uint32_t room = srcLen > static_cast<uint32_t>(start) ? srcLen - static_cast<uint32_t>(start) : 0;
        n = unary(ExprOp::SubStr, ExprType::Character, std::move(arg(0)));
        n->i0 = start;
        n->i1 = length;
        n->maxLen = std::min(room, static_cast<uint32_t>(length));
        break;
      }
      case Func::Right: {
        requireType(*arg(0), ExprType::Character, ctx);
        const int32_t length = constantArg(*arg(1), *f, 1, 0, std::numeric_limits<int32_t>::max());
        const uint32_t srcLen = arg(0)->maxLen;
        n = unary(ExprOp::Right, ExprType::Character, std::move(arg(0)));
        n->i1 = length;
        n->maxLen = std::min(srcLen, static_cast<uint32_t>(length));
        break;
      }
      case Func::Dtos:
        requireType(*arg(0), ExprType::Date, ctx);
        n = unary(ExprOp::Dtos, ExprType::Character, std::move(arg(0)));
        n->maxLen = 8;
        break;
      case Func::Val:
        requireType(*arg(0), ExprType::Character, ctx);
        n = unary(ExprOp::Val, ExprType::Numeric, std::move(arg(0)));
        break;
      case Func::Empty: {
        static constexpr ExprOp kByType[] = {ExprOp::EmptyC, ExprOp::EmptyN, ExprOp::EmptyN, ExprOp::EmptyL};
        const ExprType t = arg(0)->type;
        const int index = t == ExprType::Character ? 0 : t == ExprType::Numeric ? 1 : t == ExprType::Date ? 2 : 3;
        n = unary(kByType[index], ExprType::Logical, std::move(arg(0)));
        break;
      }
      case Func::Iif: {
        requireType(*arg(0), ExprType::Logical, "the condition of IIF()");
        const ExprType t = arg(1)->type;
        if (arg(2)->type != t)
          fail(arg(2)->pos, std::string("IIF() needs both results of one type, not ") +
                                typeName(t) + " and " + typeName(arg(2)->type));
        const ExprOp op = t == ExprType::Character ? ExprOp::IifC
                          : t == ExprType::Logical ? ExprOp::IifL
                                                   : ExprOp::IifN;
        const uint32_t len = std::max(arg(1)->maxLen, arg(2)->maxLen);
        n = node(op, t, pos);
        for (NodePtr& a : args) n->kids.push_back(std::move(a));
        n->maxLen = len;
        break;
      }
      case Func::Deleted:
        n = node(ExprOp::Deleted, ExprType::Logical, pos);
        program_.usesDeleted = true;
        break;
      case Func::Recno:
        n = node(ExprOp::Recno, ExprType::Numeric, pos);
        break;
    }
    n->pos = pos;
    return foldCaseLast(std::move(n));
  }

  // SUBSTR(UPPER(x),1,50) folds the case of all of x and then keeps 50
  // bytes; UPPER(SUBSTR(x,1,50)) gives the same bytes with less work, since
  // case folding goes byte by byte.
  static NodePtr foldCaseLast(NodePtr n) {
    if ((n->op != ExprOp::SubStr && n->op != ExprOp::Right) ||
        (n->kids[0]->op != ExprOp::Upper && n->kids[0]->op != ExprOp::Lower))
      return n;
    NodePtr fold = std::move(n->kids[0]);
    n->kids[0] = std::move(fold->kids[0]);
    fold->maxLen = n->maxLen;
    fold->pos = n->pos;
    fold->kids[0] = std::move(n);
    return fold;
  }

  // ---- layout -------------------------------------------------------------

  uint32_t allocate(uint32_t bytes) {
    const uint32_t at = static_cast<uint32_t>(program_.arena.size());
    program_.arena.resize(program_.arena.size() + std::max<uint32_t>(bytes, 1), ' ');
    return at;
  }

  static bool writesBuffer(ExprOp op) {
    return op == ExprOp::Upper || op == ExprOp::Lower || op == ExprOp::Concat ||
           op == ExprOp::ConcatTrimmed || op == ExprOp::Str || op == ExprOp::Dtos;
  }

  // The most bytes the operation can write, from its operands' lengths.
  static uint32_t bufferNeed(const Node& n) {
    switch (n.op) {
      case ExprOp::Str: return static_cast<uint32_t>(n.i0);
      case ExprOp::Dtos: return 8;
      default: {
        uint32_t sum = 0;
        for (const NodePtr& k : n.kids) sum += k->maxLen;
        return sum;
      }
    }
  }

  uint16_t emit(const Node& n) {
    std::vector<uint16_t> kidSlots;
    kidSlots.reserve(n.kids.size());
    for (const NodePtr& k : n.kids) kidSlots.push_back(emit(*k));
    if (program_.registers.size() >= kMaxSlots) fail(n.pos, "the expression is too complex");
    const uint16_t slot = static_cast<uint16_t>(program_.registers.size());
    program_.registers.emplace_back();

    ExprInstr in;
    in.op = n.op;
    in.cmp = n.cmp;
    in.dst = slot;
    in.i0 = n.i0;
    in.i1 = n.i1;
    in.num = n.num;
    if (kidSlots.size() > 0) in.a = kidSlots[0];
    if (kidSlots.size() > 1) in.b = kidSlots[1];
    if (kidSlots.size() > 2) in.c = kidSlots[2];
    if (n.op == ExprOp::Concat) {
      in.i0 = static_cast<int32_t>(program_.args.size());
      in.i1 = static_cast<int32_t>(kidSlots.size());
      program_.args.insert(program_.args.end(), kidSlots.begin(), kidSlots.end());
    } else if (n.op == ExprOp::ConstC) {
      const uint32_t at = allocate(n.maxLen);
      std::copy_n(n.text.begin(), n.maxLen, program_.arena.begin() + at);
      in.i0 = static_cast<int32_t>(at);
      in.i1 = static_cast<int32_t>(n.maxLen);
    }
    if (writesBuffer(n.op)) {
      assert(bufferNeed(n) <= n.maxLen);  // invariant 2 of exprprogram.h
      in.buf = allocate(n.maxLen);
    }
    program_.code.push_back(in);
    return slot;
  }

  std::string_view text_;
  std::span<const FieldRef> fields_;
  ExprLexer lexer_;
  ExprProgram program_;
};

}  // namespace

ExprProgram compileExpression(std::string_view text, std::span<const FieldRef> fields) {
  return Compiler(text, fields).run();
}

}  // namespace xbase
