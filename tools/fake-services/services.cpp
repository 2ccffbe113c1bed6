// The list of services: one line each.
#include "tools/fake-services/services.h"

namespace fakeservices {

// Each service's registration function lives in its own file; these declarations link them here,
// so services.h only has to expose registerAll.
void registerFileServer(fakehttp::Server& server, const ServiceContext& context);
void registerPublicationServer(fakehttp::Server& server, const ServiceContext& context);
void registerSuggestionService(fakehttp::Server& server, const ServiceContext& context);
void registerCourtService(fakehttp::Server& server, const ServiceContext& context);
void registerErrorReportService(fakehttp::Server& server, const ServiceContext& context);

void registerAll(fakehttp::Server& server, const ServiceContext& context)
{
  // Every service adds its routes to the same server; each one shown uses its own base path, such
  // as "/publicacao/" for the publication server.
  registerFileServer(server, context);
  registerPublicationServer(server, context);
  registerSuggestionService(server, context);
  registerCourtService(server, context);
  registerErrorReportService(server, context);
}

}  // namespace fakeservices
