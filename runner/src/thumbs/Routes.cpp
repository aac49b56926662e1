#include "thumbs/Routes.h"

#include "dispatch/Handle.h"

namespace thumbs::routes {

void watch(const dispatch::Shared& shared, in::ThumbsWatch m) { shared.thumbs->watch(wanted(m.sessions), fresh_ids(m.fresh)); }

}  // namespace thumbs::routes
