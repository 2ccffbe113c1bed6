// What the backup, restore and test services work with: the data module
// (data directory, session lock, log), the user's prompt, the medium the
// archives live on and, optionally, the progress window.
#pragma once

#include "backup/archivemedium.h"

namespace core {
class Prompt;
}
namespace storage {
class ProgressReporter;
class TmodDados;
}  // namespace storage

namespace backup {

struct BackupContext {
  storage::TmodDados& dados;
  core::Prompt& prompt;
  ArchiveMedium& medium;
  storage::ProgressReporter* progress = nullptr;  // not owned; may be null
};

}  // namespace backup
