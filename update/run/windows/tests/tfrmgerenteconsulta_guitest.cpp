// The update manager's window over a real manager: a plug-in run drawn as it
// goes and closed with "Retorna", and the start window that waits for
// another run and cancels when closed.
#include "update/run/tests/runinstallation.h"
#include "update/run/tests/testapplication.h"
#include "update/run/tests/testplugins.h"

#include "update/run/runlock.h"
#include "update/run/windows/tfrmbeijamao.h"
#include "update/run/windows/tfrmgerenteconsulta.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace update;
using namespace update::test;

namespace {

// Drives the manager's window over a real UpdateManager on a temporary installation. One test
// queues three lawsuits on two courts, runs them through test plug-in libraries, skips one lawsuit
// from the window and checks the summary and the closing. The other test holds the run lock from
// outside, so the start window shows the waiting text and closing it cancels. The window only
// mirrors the manager's display, so each check comes after settle() has let the manager's signals
// and the window's updates be handled. The QApplication comes from a shared helper, so all tests
// in the binary use one instance.
const auto& app = update::test::testApplication<QApplication>();

// A missing name is recorded as a test failure that carries the name, and the null still goes back
// to the caller.
template <class T>
T* child(QWidget& w, const char* name)
{
  T* found = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Runs a few passes of the event loop, so the queued signals the manager emits in one step, and
// the redraws after them, are handled before the next checks.
void settle()
{
  for (int i = 0; i < 5; ++i)
    QApplication::processEvents();
}

TEST(TfrmGerenteConsulta, PluginRunIsDrawnAsItGoesAndRetornaClosesIt)
{
  QTemporaryDir tmp;
  RunInstallation inst(tmp.path());
  ManagerBench b(inst);
  // Empties the bench's robot court list, so this run rests on the plug-in libraries alone.
  b.courts.robot.clear();
  // The raw pointer stays usable after ownership moves to the manager; the test later answers
  // lawsuits through it and reads which searches were aborted.
  auto* libraries = new TestLibraries;
  b.manager->setPluginLibraries(std::unique_ptr<PluginLibraries>(libraries));
  TfrmGerenteConsulta window(*b.manager);
  settle();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Gerenciador de Consultas"));

  // Two lawsuits on court 51 and one on court 52. Slot 0 shows A.1 first, and the summary later
  // holds one row per court plus TOTAL, which makes 3 rows.
  b.manager->queue().incluiConsulta(1, 51, {}, QDateTime(), QStringLiteral("A.1"));
  b.manager->queue().incluiConsulta(2, 51, {}, QDateTime(), QStringLiteral("A.2"));
  b.manager->queue().incluiConsulta(3, 52, {}, QDateTime(), QStringLiteral("B.1"));
  int closed = 0;
  QObject::connect(b.manager.get(), &UpdateManager::closed, [&] { ++closed; });
  b.manager->executaConsulta();
  settle();

  EXPECT_TRUE(window.isVisible());
  QWidget* andamento = child<QWidget>(window, "frmAndamento");
  EXPECT_TRUE(andamento->isVisible());
  QTableWidget* slot0 = child<QWidget>(*andamento, "frmSlot0")->findChild<QTableWidget*>(QStringLiteral("grdConsulta"));
  ASSERT_NE(slot0, nullptr);
  // At this point slot 0's grid holds only the lawsuit now running.
  ASSERT_EQ(slot0->rowCount(), 1);
  EXPECT_EQ(slot0->item(0, 1)->text(), QStringLiteral("A.1"));
  EXPECT_EQ(slot0->item(0, 2)->text(), QStringLiteral("Atualizando"));
  EXPECT_TRUE(child<QPushButton>(window, "btnCancelar")->isEnabled());
  EXPECT_EQ(child<QLineEdit>(window, "edtConsultados")->toolTip(), QStringLiteral("Processos já consultados"));

  // The second "Próximo" of slot 0 aborts A.1 only.
  QPushButton* next = child<QPushButton>(window, "btnProximoProcesso0");
  ASSERT_TRUE(next->isEnabled());
  next->click();
  settle();
  // The test libraries record the key of each aborted search. Only A.1 is there, so the click
  // stopped slot 0's lawsuit and did not skip the court.
  EXPECT_EQ(libraries->aborted, QStringList{QStringLiteral("A.1")});
  EXPECT_EQ(slot0->item(0, 2)->text(), QStringLiteral("Pesquisa interrompida"));

  // Answering the two other lawsuits lets the run end: A.2 and B.1 succeed and the aborted A.1
  // counts as a problem, which gives 2 of 3.
  libraries->answer(QStringLiteral("B.1"), 1);
  libraries->answer(QStringLiteral("A.2"), 1);
  settle();
  EXPECT_TRUE(child<QWidget>(window, "pnlResultado")->isVisible());
  // One lawsuit was not updated: the warning picture, not the green mark.
  EXPECT_EQ(child<QLabel>(window, "lbMsgResult")->text(),
            QStringLiteral("1 processo(s) não atualizado(s). Veja as ocorrências."));
  EXPECT_TRUE(child<QWidget>(window, "imgAviso")->isVisible());
  EXPECT_FALSE(child<QWidget>(window, "imgCheck")->isVisible());
  EXPECT_EQ(child<QLabel>(window, "lbResult")->text(), QStringLiteral("2 de 3 processo(s) atualizado(s) com sucesso."));
  EXPECT_EQ(child<QLineEdit>(window, "edtConsultados")->text(), QStringLiteral("2"));
  EXPECT_EQ(child<QLineEdit>(window, "edtProblemas")->text(), QStringLiteral("1"));
  QAbstractItemModel* list = child<QTreeView>(window, "ListView1")->model();
  auto text = [list](int row, int column) { return list->index(row, column).data().toString(); };
  ASSERT_EQ(list->rowCount(), 3);
  // Court 51's row holds one success (A.2) and one problem (A.1).
  EXPECT_EQ(text(0, 0), QStringLiteral("Tribunal 51"));
  EXPECT_EQ(text(0, 1), QStringLiteral("1"));
  EXPECT_EQ(text(0, 2), QStringLiteral("1"));
  EXPECT_EQ(text(2, 0), QStringLiteral("TOTAL"));
  // Cancel is disabled once the run has ended.
  EXPECT_FALSE(child<QPushButton>(window, "btnCancelar")->isEnabled());

  QPushButton* retorna = child<QPushButton>(window, "btnRetorna");
  ASSERT_TRUE(retorna->isVisible());
  // Retorna emits closed exactly once and hides the window.
  retorna->click();
  settle();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(window.isVisible());
}

TEST(TfrmGerenteConsulta, StartWindowWaitsForAnotherRunAndClosingItCancels)
{
  QTemporaryDir tmp;
  RunInstallation inst(tmp.path());
  ManagerBench b(inst);
  // A second lock on the same data directory, taken first, makes the manager's start phase find
  // another run in progress.
  RunLock other(b.config.dataDir());
  ASSERT_TRUE(other.tryAcquire());
  TfrmGerenteConsulta window(*b.manager);
  b.manager->queue().incluiConsulta(1, 26, {}, QDateTime(), QStringLiteral("CNJ.1"));
  b.manager->executaConsulta();
  settle();

  TfrmBeijaMao* start = window.startWindow();
  EXPECT_TRUE(start->isVisible());
  EXPECT_EQ(start->windowTitle(), QStringLiteral("Acompanhamento da conexão com a Vexmar"));
  const QString waiting = QStringLiteral("Situação Atual: Outra consulta está em andamento, aguarde.");
  EXPECT_EQ(child<QLabel>(*start, "lblSituacao")->text(), waiting);
  // While waiting there is no cancel button; closing the window is the way out.
  EXPECT_FALSE(child<QPushButton>(*start, "btnCancela")->isVisible());

  // Closing the start window cancels the start phase. The waiting text then moves into the result
  // label with a yellow background, and the lawsuit stays queued because no run began.
  start->close();
  settle();
  EXPECT_FALSE(start->isVisible());
  EXPECT_EQ(child<QLabel>(window, "lbMsgResult")->text(), QStringLiteral("Atualização cancelada."));
  QLabel* result = child<QLabel>(window, "lbResult");
  EXPECT_EQ(result->text(), waiting);
  EXPECT_EQ(result->palette().color(QPalette::Window), QColor(Qt::yellow));
  EXPECT_TRUE(b.logHas(QStringLiteral("Consulta inicial cancelada pelo usuário.")));
  EXPECT_EQ(b.manager->queue().contaConsulta(), 1);
}

}  // namespace
