// PageMenuState: how the page's pop-up menu (popLinks) looks before it
// opens. With a lawsuit selected in the tree its items show: "Copiar"
// (enabled with a selection on the page), "Selecionar tudo", the six link
// items, "Incluir compromisso", "Anotações" and "Associar cliente";
// otherwise they hide. "Cadastrar processos relacionados" shows only for a
// lawsuit whose OUTROS names related lawsuits ("_CHAVE"). A lawsuit with a
// derived lawsuit may show and unlink it but not link another; without one
// the reverse; the same for the originating lawsuit.
#pragma once

namespace workspace {

struct PageMenuState {
  bool lawsuitItemsVisible = false;
  bool copyEnabled = false;
  bool registerRelatedVisible = false;
  bool linkDerivedEnabled = false;
  bool derivedEnabled = false;  // "Processo derivado" and "Desvincular processo derivado"
  bool linkOriginatingEnabled = false;
  bool originatingEnabled = false;  // "Processo originário" and "Desvincular processo originário"

  static PageMenuState of(bool lawsuitSelected, bool pageHasSelection, bool hasDerived, bool hasOriginating,
                          bool namesRelated);
};

}  // namespace workspace
