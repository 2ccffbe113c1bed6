// One element of the court catalogue as read: name, attributes, text, and
// the children in document order. The catalogue's readers walk this tree
// with two moves only, which fix what a valid file looks like:
//
//   find(X)                  the first element named X below this one,
//                            depth first in document order (a child, then
//                            its own subtree, then the next child)
//   withFollowingSiblings()  this element and every later child of its
//                            parent, in order
#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

namespace catalogue {

class CatalogueElement {
public:
  CatalogueElement() = default;
  CatalogueElement(const CatalogueElement&) = delete;
  CatalogueElement& operator=(const CatalogueElement&) = delete;

  const QString& name() const { return name_; }
  // The attribute's value; empty when absent. Names are compared exactly.
  QString attribute(const QString& name) const;
  bool hasAttribute(const QString& name) const;
  // The element's own character data, trimmed (the text of its children is
  // not included).
  const QString& text() const { return text_; }

  const CatalogueElement* parent() const { return parent_; }
  const std::vector<std::unique_ptr<CatalogueElement>>& children() const { return children_; }
  // The direct children with that name, in order.
  QList<const CatalogueElement*> childrenNamed(const QString& name) const;

  const CatalogueElement* find(const QString& name) const;
  QList<const CatalogueElement*> withFollowingSiblings() const;
  // withFollowingSiblings(), keeping only the elements with this one's name.
  QList<const CatalogueElement*> withFollowingNamesakes() const;

private:
  friend class CatalogueDocument;

  QString name_;
  QList<QPair<QString, QString>> attributes_;
  QString text_;
  CatalogueElement* parent_ = nullptr;  // not owned; null for the document node
  std::vector<std::unique_ptr<CatalogueElement>> children_;
};

}  // namespace catalogue
