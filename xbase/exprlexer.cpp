// Tokenizer of xBase expressions; the token set is listed in exprlexer.h.
#include "xbase/exprlexer.h"

#include "xbase/file.h"

#include <charconv>
#include <cstring>

namespace xbase {

namespace {

bool isNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

}  // namespace

void throwExpressionError(std::string_view expression, size_t pos,
                          const std::string& what) {
  throw Error(ErrorKind::InvalidExpression, "Invalid expression \"" + std::string(expression) + "\" at position " +
              std::to_string(pos + 1) + ": " + what);
}

std::string describeToken(const Token& token) {
  switch (token.kind) {
    case TokenKind::End: return "end of expression";
    case TokenKind::Name: return "name '" + std::string(token.text) + "'";
    case TokenKind::Number: return "number";
    case TokenKind::String: return "string";
    case TokenKind::True: return "'.T.'";
    case TokenKind::False: return "'.F.'";
    case TokenKind::Not: return "'.NOT.'";
    case TokenKind::And: return "'.AND.'";
    case TokenKind::Or: return "'.OR.'";
    case TokenKind::LParen: return "'('";
    case TokenKind::RParen: return "')'";
    case TokenKind::Comma: return "','";
    case TokenKind::Plus: return "'+'";
    case TokenKind::Minus: return "'-'";
    case TokenKind::Star: return "'*'";
    case TokenKind::Slash: return "'/'";
    case TokenKind::Equal: return "'='";
    case TokenKind::ExactEqual: return "'=='";
    case TokenKind::NotEqual: return "'<>'";
    case TokenKind::Less: return "'<'";
    case TokenKind::Greater: return "'>'";
    case TokenKind::LessEqual: return "'<='";
    case TokenKind::GreaterEqual: return "'>='";
    case TokenKind::Arrow: return "'->'";
  }
  return "token";
}

void ExprLexer::advance() {
  while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  current_ = Token{};
  current_.pos = pos_;
  if (pos_ >= text_.size()) return;

  const char c = text_[pos_];
  const char c1 = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
  auto simple = [&](TokenKind kind, size_t length) {
    current_.kind = kind;
    current_.text = text_.substr(pos_, length);
    pos_ += length;
  };

  if (isNameStart(c)) {
    size_t end = pos_ + 1;
    while (end < text_.size() && isNameChar(text_[end])) ++end;
    simple(TokenKind::Name, end - pos_);
    return;
  }
  if (isDigit(c) || (c == '.' && isDigit(c1))) {
    size_t end = pos_;
    while (end < text_.size() && isDigit(text_[end])) ++end;
    // "1.5" and "1." are numbers; in "1.AND." the point opens an operator.
    if (end < text_.size() && text_[end] == '.' &&
        !(end + 1 < text_.size() && isNameStart(text_[end + 1]))) {
      ++end;
      while (end < text_.size() && isDigit(text_[end])) ++end;
    }
    double value = 0.0;
    auto r = std::from_chars(text_.data() + pos_, text_.data() + end, value);
    if (r.ec != std::errc() || r.ptr != text_.data() + end)
      throwExpressionError(text_, pos_, "invalid number");
    current_.number = value;
    simple(TokenKind::Number, end - pos_);
    return;
  }
  if (c == '\'' || c == '"' || c == '[') {
    const char close = c == '[' ? ']' : c;
    const size_t end = text_.find(close, pos_ + 1);
    if (end == std::string_view::npos)
      throwExpressionError(text_, pos_, "string without its closing " +
                                            std::string(1, close));
    current_.kind = TokenKind::String;
    current_.text = text_.substr(pos_ + 1, end - pos_ - 1);
    pos_ = end + 1;
    return;
  }
  if (c == '.') {
    const size_t end = text_.find('.', pos_ + 1);
    if (end != std::string_view::npos) {
      const std::string_view word = text_.substr(pos_ + 1, end - pos_ - 1);
      struct Dotted { const char* word; TokenKind kind; };
      static constexpr Dotted kDotted[] = {
          {"T", TokenKind::True},   {"F", TokenKind::False},
          {"Y", TokenKind::True},   {"N", TokenKind::False},
          {"NOT", TokenKind::Not},  {"AND", TokenKind::And},
          {"OR", TokenKind::Or}};
      for (const Dotted& d : kDotted) {
        if (equalsNoCase(word, d.word)) {
          simple(d.kind, end + 1 - pos_);
          return;
        }
      }
    }
    throwExpressionError(text_, pos_, "unexpected '.'");
  }
  switch (c) {
    case '(': return simple(TokenKind::LParen, 1);
    case ')': return simple(TokenKind::RParen, 1);
    case ',': return simple(TokenKind::Comma, 1);
    case '+': return simple(TokenKind::Plus, 1);
    case '-': return c1 == '>' ? simple(TokenKind::Arrow, 2) : simple(TokenKind::Minus, 1);
    case '*': return simple(TokenKind::Star, 1);
    case '/': return simple(TokenKind::Slash, 1);
    case '#': return simple(TokenKind::NotEqual, 1);
    case '=': return c1 == '=' ? simple(TokenKind::ExactEqual, 2) : simple(TokenKind::Equal, 1);
    case '!': return c1 == '=' ? simple(TokenKind::NotEqual, 2) : simple(TokenKind::Not, 1);
    case '<':
      if (c1 == '>') return simple(TokenKind::NotEqual, 2);
      if (c1 == '=') return simple(TokenKind::LessEqual, 2);
      return simple(TokenKind::Less, 1);
    case '>':
      return c1 == '=' ? simple(TokenKind::GreaterEqual, 2) : simple(TokenKind::Greater, 1);
    default: break;
  }
  const unsigned char u = static_cast<unsigned char>(c);
  std::string shown = (u >= 0x20 && u < 0x7F) ? "'" + std::string(1, c) + "'"
                                                : "byte " + std::to_string(u);
  throwExpressionError(text_, pos_, "unexpected character " + shown);
}

}  // namespace xbase
