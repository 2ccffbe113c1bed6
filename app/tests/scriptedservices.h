// The main window's parts for the tests of its behaviour, each step a
// function the test sets. A step left empty does what the program does
// without that module: nothing, a sign-in without error, a system-file
// refresh and a catalogue check that succeed, no backup made. The desktop
// and the clock are the installation's; the update manager is the test's.
#pragma once

#include "appfixture.h"

#include "app/principalservices.h"

#include <functional>

namespace app::test {

class ScriptedServices {
public:
  ScriptedServices(Installation& inst, UpdateManagerLink& manager) : inst_(inst), manager_(manager) {}
  ScriptedServices(const ScriptedServices&) = delete;
  ScriptedServices& operator=(const ScriptedServices&) = delete;

  // The wiring for Principal.
  PrincipalServices links()
  {
    return PrincipalServices{
        .controlService = parts_,
        .systemFiles = parts_,
        .catalogue = parts_,
        .updateManager = manager_,
        .summons = parts_,
        .clientTree = parts_,
        .workspace = parts_,
        .backup = parts_,
        .desktop = inst_.desktop,
        .clock = inst_.clock,
    };
  }

  // The control service.
  std::function<void()> offerAccountSignIn;
  std::function<ControlSignInResult()> controlSignIn;
  std::function<void()> allowInsecureControlService;
  std::function<bool(QString* error)> ensureControlLogin;
  std::function<void()> releaseControlClient;
  // The system files.
  std::function<bool(const QString& programDir, QString* reason)> refreshSystemFiles;
  // The trees and the page.
  std::function<void()> fillClientTree;
  std::function<void()> buildLawsuitTree;
  std::function<void()> showHomePage;
  std::function<void(const QString& html)> showMessagePage;
  // Backups.
  std::function<bool()> exitBackup;
  std::function<bool(storage::BackupKind)> sessionBackup;
  std::function<void()> showRecoveryWindow;
  // Summons.
  std::function<void()> startSummonsFetch;

private:
  class Parts final : public ControlServiceLink,
                      public SystemFilesLink,
                      public storage::CourtCatalogueCheck,
                      public SummonsLink,
                      public ClientTreeLink,
                      public WorkspaceLink,
                      public BackupLink {
  public:
    explicit Parts(ScriptedServices& s) : s_(s) {}

    bool hasClient() const override { return true; }
    void offerAccountSignIn() override { run(s_.offerAccountSignIn); }
    ControlSignInResult signIn() override { return s_.controlSignIn ? s_.controlSignIn() : ControlSignInResult{}; }
    void allowInsecure() override { run(s_.allowInsecureControlService); }
    bool ensureLogin(QString* error) override { return s_.ensureControlLogin ? s_.ensureControlLogin(error) : true; }
    void release() override { run(s_.releaseControlClient); }

    bool refreshSystemFiles(const QString& programDir, QString* reason) override
    {
      return s_.refreshSystemFiles ? s_.refreshSystemFiles(programDir, reason) : true;
    }
    bool checkCatalogue() override { return true; }
    void startSummonsFetch() override { run(s_.startSummonsFetch); }

    void fillClientTree() override { run(s_.fillClientTree); }
    void buildLawsuitTree() override { run(s_.buildLawsuitTree); }
    void showHomePage() override { run(s_.showHomePage); }
    void showMessagePage(const QString& html) override
    {
      if (s_.showMessagePage)
        s_.showMessagePage(html);
    }

    bool exitBackup() override { return s_.exitBackup ? s_.exitBackup() : false; }
    bool sessionBackup(storage::BackupKind kind) override { return s_.sessionBackup ? s_.sessionBackup(kind) : false; }
    void showRecoveryWindow() override { run(s_.showRecoveryWindow); }

  private:
    static void run(const std::function<void()>& step)
    {
      if (step)
        step();
    }
    ScriptedServices& s_;
  };

  Installation& inst_;
  UpdateManagerLink& manager_;
  Parts parts_{*this};
};

}  // namespace app::test
