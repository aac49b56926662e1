#include "thumbs/Routes.h"


namespace thumbs::routes {

void watch(const Needs& shared, in::ThumbsWatch m) { shared.thumbs->watch(wanted(m.sessions), fresh_ids(m.fresh)); }

}  // namespace thumbs::routes
