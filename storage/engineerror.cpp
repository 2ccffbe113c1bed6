#include "storage/engineerror.h"

namespace storage {

std::optional<xbase::ErrorKind> engineErrorKind(const std::exception& e)
{
  if (const auto* engine = dynamic_cast<const xbase::Error*>(&e))
    return engine->kind();
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& cause) {
    return engineErrorKind(cause);
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace storage
