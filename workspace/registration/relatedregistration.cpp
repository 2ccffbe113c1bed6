/*
 * Registers the related lawsuits named in a lawsuit's OUTROS memo. registerRelated() seeks the
 * lawsuit by primary key and goes on only when its memo holds the lawsuit's own header. It asks
 * lawsuits().relatedLawsuits() for the related lines, mapping court short names to codes.
 * registerLines() then inserts each new related lawsuit into the same folder and adds a tree node
 * for it. Any std::exception cancels the processo dataset and shows a warning; refreshPage runs in
 * every case.
 */
#include "workspace/registration/relatedregistration.h"

#include "catalogue/courtnames.h"
#include "workspace/tree/lawsuittreecontroller.h"
#include "workspace/tree/treeimages.h"
#include "workspace/tree/treemodel.h"

#include "storage/dataset.h"
#include "storage/fieldnames.h"
#include "storage/folderrecords.h"
#include "storage/lawsuitrecords.h"
#include "storage/memoheader.h"
#include "storage/outrosmemo.h"
#include "storage/tmoddados.h"

#include "core/prompt.h"

#include <QCoreApplication>

namespace workspace {

namespace {

const char* const kCaptionAttention = QT_TRANSLATE_NOOP("RelatedRegistration", "Atenção");
const char* const kFailed =
    QT_TRANSLATE_NOOP("RelatedRegistration", "Falha pegando outras informações do processo. Consulte novamente! ");

}  // namespace

RelatedRegistration::RelatedRegistration(storage::TmodDados& dados, LawsuitTreeController& tree,
                                         const catalogue::CourtNames& courts, core::Prompt& prompt,
                                         std::function<void()> refreshPage)
    : d_(dados), tree_(tree), courts_(courts), prompt_(prompt), refreshPage_(std::move(refreshPage))
{
}

bool RelatedRegistration::seek(const storage::LawsuitId& id)
{
  storage::DataSet& p = d_.processo();
  // The PRIMARYKEY tag is selected before seek(), so indexKey() is looked up in that index.
  p.selectTag(QStringLiteral("PRIMARYKEY"));
  // A folder or court of zero or less gives false without a seek, although the tag has already
  // been switched.
  return id.folder > 0 && id.court > 0 && p.seek(id.indexKey());
}

int RelatedRegistration::registerRelatedOfCurrent()
{
  const TreeNode* node = tree_.currentNode();
  if (!node || !node->isLawsuit())
    return 0;
  return registerRelated(tree_.lawsuitOf(node));
}

int RelatedRegistration::registerRelated(const storage::LawsuitId& lawsuit)
{
  int registered = 0;
  try {
    if (seek(lawsuit)) {
      storage::DataSet& p = d_.processo();
      // The id is read back from the found record rather than taken from the argument, so the
      // header and the related lines use the stored values.
      const storage::LawsuitId own = p.lawsuit();
      QString header = storage::MemoHeader::line(storage::MemoKind::Outros, own.indexKey());
      // The header is compared without its two-character line end, so it matches even when it is
      // the memo's last line.
      header.chop(2);  // without its line end
      if (p.memo(storage::processo::Outros).contains(header)) {
        const QStringList lines =
            d_.lawsuits().relatedLawsuits(own, [this](const QString& shortName) {
              // An unknown short name has code 0 or less and maps to an empty string rather than
              // "0".
              const int code = courts_.code(shortName);
              return code > 0 ? QString::number(code) : QString();
            });
        // registered is passed by reference, so a throw part-way still returns the count reached
        // before it.
        registerLines(own, lines, registered);
      }
    }
  } catch (const std::exception&) {
    // The cancel comes before the warning; nothing registered before the throw is undone here.
    d_.processo().cancel();
    prompt_.warning(tr(kCaptionAttention), tr(kFailed));
  }
  if (refreshPage_)
    refreshPage_();
  return registered;
}

void RelatedRegistration::registerLines(const storage::LawsuitId& own, const QStringList& lines, int& registered)
{
  // Every related lawsuit goes into the lawsuit's own folder, so its name is fetched once.
  const QString folderName = d_.folders().folderName(own.folder);
  for (const QString& line : lines) {
    const QString upper = line.toUpper();
    // The value after the first "=" is used, or the whole line when there is none; e.g.
    // "_Chave_1=ab" gives "AB".
    const qsizetype eq = upper.indexOf(u'=');
    const storage::OutrosMemo::RelatedKey key =
        storage::OutrosMemo::relatedKey(eq < 0 ? upper : upper.mid(eq + 1), own.court);
    if (!key.usable())
      continue;
    const storage::LawsuitId related{own.folder, key.court, key.number};
    // seek() also moves the processo dataset's current record, so nothing after this relies on the
    // lawsuit's own record.
    if (seek(related))
      continue;  // in the folder already
    if (!d_.lawsuits().insertLawsuit(related.folder, related.court, related.key))
      continue;  // refused (too long a key); the user was told
    ++registered;
    const QString courtName = courts_.fullName(related.court);
    // The picture is set only when garanteProcesso returns a node; the registration counts either
    // way.
    if (TreeNode* node =
            tree_.model().garanteProcesso(related.key, folderName, courtName, related.folder, related.court))
      tree_.model().setImage(node, TreeImage::kNeverQueried, TreeImage::kNeverQueried);
  }
}

}  // namespace workspace
