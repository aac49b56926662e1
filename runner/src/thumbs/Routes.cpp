#include "thumbs/Routes.h"

#include "thumbs/Watched.h"

namespace thumbs::routes {

void watch(const dispatch::Shared&, in::ThumbsWatch m) { thumbs::watch(m.sessions, m.fresh); }

}  // namespace thumbs::routes
