/*
 * Holds the fixed list of the main window's toolbar buttons, menus, menu items and separators, and
 * answers lookups on it by name. Each entry gives its kind, name, parent name (the menu or button
 * it hangs under, empty at the top level), caption, shortcut, a hint of the form "short|long" and
 * whether the command is available; a few entries carry one more flag. Separators have no name, so
 * a name lookup can never reach them. Every lookup is a linear scan of the array, and shortHint
 * and longHint split a hint at its first bar.
 */
#include "app/commandtable.h"

#include <QCoreApplication>

#include <algorithm>

namespace app {

namespace {

using K = CommandKind;

// Order matters: the window creates the controls in this order.
constexpr CommandSpec kCommands[] = {
    // ---- ToolBar1, left to right ----------------------------------------------
    {K::ToolButton, "btnInicio", "", "Início", "", "Início|Mostra a página inicial do Pleitor", true},
    {K::ToolButton, "btnNovaPasta", "", "Pasta", "", "Nova pasta|Cria uma nova pasta de processos", true},
    {K::ToolButton, "btnNovoProcesso", "", "Processo", "", "Novo processo|Cadastra um novo processo", true},
    {K::ToolButton, "btnLocalizar", "", "Localizar", "", "Localizar processo|Procura processos cadastrados", false},
    {K::ToolButton, "btnAgenda", "", "Agenda", "",
     "Agenda de compromissos|Apresenta a agenda de compromissos do Pleitor", false},
    {K::ToolButton, "btnClientes", "", "Clientes", "", "Clientes|Cadastro de clientes e conta corrente", false},
    {K::ToolButton, "btnConsulta", "", "Atualizar processos", "",
     "Atualiza processos|Abre a janela de atualização nos tribunais", true},
    {K::ToolButton, "btnRelat", "", "Relatório", "", "Relatório|Imprime o relatório de processos", false},
    {K::ToolButton, "btnPrintScreen", "", "Imprime", "", "Imprime|Imprime a página apresentada", true},
    {K::ToolButton, "btnBackup", "", "Cópia de Segurança", "",
     "Cópia de segurança|Faz uma cópia de segurança dos dados", true},
    {K::ToolButton, "btnRestore", "", "Restaurar cópia", "",
     "Restaurar cópia|Restaura os dados de uma cópia de segurança", true},
    {K::ToolButton, "btnOpcoes", "", "Configurações", "", "Configurações|Configurações do Pleitor", false},
    {K::ToolButton, "btnHelp", "", "Manual on-line", "", "Manual on-line|Abre o manual do Pleitor na internet", true},
    {K::ToolButton, "btnPush", "", "", "", "Atualizações Push", false},
    {K::ToolButton, "btnRecorte", "", "", "", "Verifica novas publicações no Dodevad Idazeveduz", false},
    {K::ToolButton, "btnIntimacao", "", "Intimação", "", "Intimação|Intimações eletrônicas dos tribunais", false},
    {K::ToolButton, "btnPlxWeb", "", "Pleitor Web (BETA)", "", "Antigo Pleitor Web (Azul)", false},
    {K::ToolButton, "btnPlxWebRed", "", "", "", "Novo Pleitor Web", false},
    // Drop-down menu of "Atualizar processos".
    {K::Menu, "popConsultas", "btnConsulta", "", "", "", true},
    {K::Item, "popAtualizacaoProcessos", "popConsultas", "Atualização de processos", "", "", true},
    {K::Item, "popConsProblemas", "popConsultas", "Atualiza processos na lista de ocorrências", "", "", true},
    {K::Item, "popReiniciarAtualizador", "popConsultas", "Reiniciar atualizador", "", "", true},
    // Drop-down menus of the web-edition buttons.
    {K::Menu, "popPlxWeb", "btnPlxWeb", "", "", "", true},
    {K::Item, "popAtualizaPlxWeb", "popPlxWeb", "Atualizar dados no Pleitor Web", "", "", false},
    {K::Item, "popDownloadWebBackup", "popPlxWeb", "Restaurar backup online", "", "", false},
    {K::Menu, "popPlxWebRed", "btnPlxWebRed", "", "", "", true},
    {K::Item, "popPlxWebRedAtualiza", "popPlxWebRed", "Atualizar dados no Novo Pleitor Web", "", "", false},
    {K::Item, "Saibamais1", "popPlxWebRed", "Saiba mais", "", "", false},

    // ---- MainMenu1 ------------------------------------------------------------
    {K::Menu, "mnuArquivo", "", "Arquivo", "", "", true},
    {K::Menu, "itmNovo", "mnuArquivo", "Novo", "", "", true},
    {K::Item, "itmNovaPasta", "itmNovo", "Pasta", "", "Nova pasta|Cria uma nova pasta de processos", true},
    {K::Item, "itmNovoProcesso", "itmNovo", "Processo", "", "Novo processo|Cadastra um novo processo", true},
    {K::Menu, "itmRemover", "mnuArquivo", "Remover", "", "", true},
    {K::Item, "itmRemoverPasta", "itmRemover", "Pasta", "", "Remover pasta|Remove a pasta selecionada", true},
    {K::Item, "itmRemoverProcesso", "itmRemover", "Processo", "", "Remover processo|Remove o processo selecionado",
     true},
    {K::Separator, "", "mnuArquivo", "", "", "", true},
    {K::Item, "itmPropriedades", "mnuArquivo", "Propriedades", "", "Propriedades|Resumo do banco de dados", true},
    {K::Item, "itmAgenda", "mnuArquivo", "Agenda", "",
     "Agenda de compromissos|Apresenta a agenda de compromissos do Pleitor", false},
    {K::Item, "itmClientes", "mnuArquivo", "Clientes", "", "Clientes|Cadastro de clientes e conta corrente", false},
    {K::Item, "itmProcessosCliente", "mnuArquivo", "Processos por cliente", "",
     "Processos por cliente|Lista os processos de um cliente", false},
    {K::Separator, "", "mnuArquivo", "", "", "", true},
    {K::Item, "itmBackup", "mnuArquivo", "Cópia de segurança", "Ctrl+S",
     "Cópia de segurança|Faz uma cópia de segurança dos dados", true},
    {K::Item, "itmRestore", "mnuArquivo", "Restaurar cópia", "Ctrl+R",
     "Restaurar cópia|Restaura os dados de uma cópia de segurança", true},
    {K::Item, "itmTestarBackup", "mnuArquivo", "Testar cópia de segurança", "",
     "Testar cópia|Verifica a integridade de uma cópia de segurança", true},
    {K::Item, "itmReorganizar", "mnuArquivo", "Reorganização do banco de dados", "",
     "Reorganizar|Verifica, reindexa e compacta as tabelas do banco de dados", true},
    {K::Item, "itmImportarExportar", "mnuArquivo", "Importar/Exportar processos", "", "", false},
    {K::Item, "itmConfigurarImpressora", "mnuArquivo", "Configurar impressora", "",
     "Configurar impressora|Escolhe e configura a impressora", true},
    {K::Separator, "", "mnuArquivo", "", "", "", true},
    {K::Item, "itmConsulta", "mnuArquivo", "Atualização de processos", "Ctrl+T",
     "Atualiza processos|Abre a janela de atualização nos tribunais", true},
    {K::Item, "itmConsExpressa", "mnuArquivo", "Atualização expressa", "Ctrl+E",
     "Atualização expressa|Atualiza os processos selecionados", false},
    {K::Item, "itmConsProblemas", "mnuArquivo", "Atualiza processos na lista de ocorrências", "",
     "Atualiza ocorrências|Atualiza os processos com problemas na última atualização", true},
    {K::Item, "itmAltUsuario", "mnuArquivo", "Alterar usuário", "",
     "Alterar usuário|Altera o usuário e a senha de acesso aos serviços VEXMAR", false},
    {K::Separator, "", "mnuArquivo", "", "", "", true},
    {K::Item, "itmFechar", "mnuArquivo", "Fechar", "", "Fechar|Encerra o Pleitor", true},

    {K::Menu, "mnuEditar", "", "Editar", "", "", true},
    {K::Item, "itmCopiaTudo", "mnuEditar", "Copiar o processo inteiro", "F12",
     "Copiar|Copia a página inteira para a área de transferência", true},
    {K::Item, "itmAnotacoes", "mnuEditar", "Anotações", "Ctrl+A", "Anotações|Anotações do processo", true},
    {K::Item, "itmLocalizar", "mnuEditar", "Localizar processo", "Ctrl+L",
     "Localizar processo|Procura processos cadastrados", false},
    {K::Item, "itmAlterarProcesso", "mnuEditar", "Alterar processo", "",
     "Alterar processo|Altera o cadastro do processo", true},
    {K::Item, "itmSelecionarProcesso", "mnuEditar", "Selecionar processo", "Ctrl+M",
     "Selecionar processo|Marca ou desmarca o processo para a atualização expressa", false, true},
    {K::Item, "itmRenomearPasta", "mnuEditar", "Renomear pasta", "", "Renomear pasta|Altera o nome da pasta", true},
    {K::Item, "itmLocalizarTexto", "mnuEditar", "Localizar texto", "Ctrl+F",
     "Localizar texto|Procura um texto na página", true},
    {K::Item, "itmDocumentos", "mnuEditar", "Documentos associados", "",
     "Documentos associados|Documentos associados ao processo", true},
    {K::Item, "itmCadProcRelacionados", "mnuEditar", "Cadastrar processos relacionados", "",
     "Processos relacionados|Cadastra os processos relacionados informados pelo tribunal", true},

    {K::Menu, "mnuExibir", "", "Exibir", "", "", true},
    {K::Item, "itmOcorrencias", "mnuExibir", "Ocorrências", "F11",
     "Histórico últ.consulta|Mostra histórico da última consulta", true, true},
    {K::Item, "itmOpcoes", "mnuExibir", "Opções", "Ctrl+F5", "Opções|Configurações do Pleitor", false},
    {K::Item, "itmAtualizar", "mnuExibir", "Recarregar lista de processos", "F5",
     "Recarregar|Monta novamente a árvore de processos", true},

    {K::Menu, "mnuRelatorios", "", "Relatórios", "", "", true},
    {K::Item, "itmRelatorio", "mnuRelatorios", "Processos", "Ctrl+I", "Relatório|Imprime o relatório de processos",
     false},
    {K::Item, "itmRelatClientes", "mnuRelatorios", "Clientes", "Ctrl+Alt+I",
     "Relatório de clientes|Imprime o relatório de clientes", false},
    {K::Item, "itmRelatContaCorrente", "mnuRelatorios", "Conta corrente", "",
     "Conta corrente|Imprime o extrato da conta corrente", false},

    {K::Menu, "mnuVinculos", "", "Vínculos", "", "", true},
    {K::Item, "itmVincularOriginario", "mnuVinculos", "Vincular processo originário", "", "", true},
    {K::Item, "itmVincularDerivado", "mnuVinculos", "Vincular processo derivado", "", "", true},
    {K::Item, "itmProcessoOriginario", "mnuVinculos", "Processo originário", "", "", true},
    {K::Item, "itmProcessoDerivado", "mnuVinculos", "Processo derivado", "", "", true},
    {K::Item, "itmDesvincularOriginario", "mnuVinculos", "Desvincular processo originário", "", "", true},
    {K::Item, "itmDesvincularDerivado", "mnuVinculos", "Desvincular processo derivado", "", "", true},

    {K::Menu, "mnuAjuda", "", "Ajuda", "", "", true},
    {K::Item, "itmModoExclusivo", "mnuAjuda", "Modo exclusivo (monousuário)", "",
     "Modo exclusivo|Reserva o banco de dados para uso exclusivo desta máquina", true, true},
    {K::Item, "itmForcaAtualizacaoRobot", "mnuAjuda", "Força atualização do robot", "",
     "Atualizar robot|Força a atualização das rotinas do robot", true},
    {K::Item, "itmTestarConexao", "mnuAjuda", "Testar conexão", "",
     "Testar conexão|Testa a conexão com os serviços VEXMAR", false},
    {K::Item, "itmSuporteRemoto", "mnuAjuda", "Suporte Remoto", "",
     "Suporte remoto|Inicia o programa de suporte remoto", true},
    {K::Item, "itmConteudo", "mnuAjuda", "Manual on-line", "", "Manual on-line|Abre o manual do Pleitor na internet",
     true},
    {K::Item, "itmBuscarRecorteDesde", "mnuAjuda", "Buscar DodevadIdazeveduz desde...", "",
     "Buscar publicações|Busca publicações a partir de uma data", false},
    {K::Item, "itmSchedule", "mnuAjuda", "Agendamento diário de consulta", "",
     "Agendamento|Agenda a atualização diária dos processos", false},
    {K::Item, "itmAtualizacao", "mnuAjuda", "Verificar atualização...", "",
     "Verifica se a versão atual do Pleitor é a mais recente", false},
    {K::Separator, "", "mnuAjuda", "", "", "", true},
    {K::Item, "itmSobre", "mnuAjuda", "Sobre", "", "Sobre|Versão e informações do Pleitor", true},
};

}  // namespace

// Looked up under the CommandTable translation context; Qt returns the Portuguese source text
// itself when no translation is installed.
QString CommandTable::notAvailableText()
{
  return QCoreApplication::translate("CommandTable", "Em desenvolvimento");
}

// A view over the static array, valid for the whole run and in declaration order, the order the
// window creates its controls in.
std::span<const CommandSpec> CommandTable::all() { return kCommands; }

const CommandSpec* CommandTable::find(const QString& name)
{
  // Separators have an empty name, so without this guard an empty name would match the first
  // separator instead of giving null.
  if (name.isEmpty())
    return nullptr;
  // Names are plain ASCII literals, compared through QLatin1String without building a QString for
  // each entry. The first match wins, so "itmSobre" scans to the last entry.
  const auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                               [&](const CommandSpec& c) { return name == QLatin1String(c.name); });
  // The pointer refers into the static array, so it stays valid for the program's lifetime.
  return it == std::end(kCommands) ? nullptr : &*it;
}

bool CommandTable::isAvailable(const QString& name)
{
  const CommandSpec* c = find(name);
  // An unknown name counts as unavailable, like "itmAgenda", whose entry is marked unavailable.
  return c && c->available;
}

QString CommandTable::shortHint(const QString& hint)
{
  // indexOf gives -1 when the hint has no bar.
  const qsizetype bar = hint.indexOf(u'|');
  // Text before the first bar: "Relatório|Imprime o relatório de processos" gives "Relatório". A
  // hint without a bar, such as "Atualizações Push", is returned whole, and an empty hint stays
  // empty.
  return bar < 0 ? hint : hint.left(bar);
}

QString CommandTable::longHint(const QString& hint)
{
  const qsizetype bar = hint.indexOf(u'|');
  // Text after the first bar, so any later bars stay in it: "Relatório|Imprime o relatório de
  // processos" gives "Imprime o relatório de processos". Without a bar the whole hint is returned,
  // the same text shortHint gives.
  return bar < 0 ? hint : hint.mid(bar + 1);
}

}  // namespace app
