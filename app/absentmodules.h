// The main window's parts whose modules the program does not have yet: the
// control-service client (account sign-in, certificate question, "Testar
// conexão"), the clients window's tree and the electronic summons. The
// program gives these in their place; each does nothing, which is what the
// program does without the module. A module that comes replaces its entry in
// PleitorProgram's wiring.
#pragma once

#include "app/principalservices.h"

namespace app {

class NoControlService final : public ControlServiceLink {
public:
  bool hasClient() const override { return false; }
  void offerAccountSignIn() override {}
  ControlSignInResult signIn() override { return {}; }  // nothing to sign in to: no error
  void allowInsecure() override {}
  bool ensureLogin(QString*) override { return false; }  // not asked: hasClient() is false
  void release() override {}
};

class NoClientTree final : public ClientTreeLink {
public:
  void fillClientTree() override {}
};

class NoSummons final : public SummonsLink {
public:
  void startSummonsFetch() override {}
};

}  // namespace app
