// The services the fake-services program offers, each in its own file with
// one registration function that adds its routes to the server. A new
// service is one new file plus its line in services.cpp.
//
// Fixtures: every service reads its canned data from its own folder below
// the fixture folder given on the command line (the file server from
// "plx2/", ...), so one fixture folder can feed all of them.
#pragma once

#include <QString>

namespace fakehttp {
class Server;
}

namespace fakeservices {

struct ServiceContext {
  QString fixturesDir;  // with a trailing "/"
};

// Adds the routes of every service.
void registerAll(fakehttp::Server& server, const ServiceContext& context);

}  // namespace fakeservices
