// Walking the catalogue tree.
#include "catalogue/catalogueelement.h"

namespace catalogue {

// Scans the pairs in stored order, so with a repeated name the first value wins. An absent name
// gives the empty text, which looks the same as an empty value; hasAttribute tells them apart.
QString CatalogueElement::attribute(const QString& name) const
{
  for (const auto& [n, v] : attributes_)
    if (n == name)
      return v;
  return {};
}

bool CatalogueElement::hasAttribute(const QString& name) const
{
  for (const auto& a : attributes_)
    if (a.first == name)
      return true;
  return false;
}

QList<const CatalogueElement*> CatalogueElement::childrenNamed(const QString& name) const
{
  QList<const CatalogueElement*> out;
  for (const auto& child : children_)
    if (child->name_ == name)
      out.append(child.get());
  return out;
}

// Each child is tested before its own subtree, so a match deep under the first child beats a
// direct match in the second child. The element itself is never tested.
const CatalogueElement* CatalogueElement::find(const QString& name) const
{
  for (const auto& child : children_) {
    if (child->name_ == name)
      return child.get();
    if (const CatalogueElement* below = child->find(name))
      return below;
  }
  return nullptr;
}

QList<const CatalogueElement*> CatalogueElement::withFollowingSiblings() const
{
  // The document node has no parent, so its list holds only itself.
  if (!parent_)
    return {this};
  QList<const CatalogueElement*> out;
  bool reached = false;
  for (const auto& sibling : parent_->children_) {
    // Once this element is met, it and every later sibling are kept; the earlier ones are skipped.
    reached = reached || sibling.get() == this;
    if (reached)
      out.append(sibling.get());
  }
  return out;
}

QList<const CatalogueElement*> CatalogueElement::withFollowingNamesakes() const
{
  QList<const CatalogueElement*> out = withFollowingSiblings();
  out.removeIf([this](const CatalogueElement* e) { return e->name_ != name_; });
  return out;
}

}  // namespace catalogue
