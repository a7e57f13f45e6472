// Applying configuration changes to one level of the arrangement, with the origins
// normalised: the main display at (0, 0), every active display touching the desktop, none
// overlapping another.
#ifndef QZX_PLACEMENT_H_
#define QZX_PLACEMENT_H_

#include "cg_types.h"

namespace qzx_quartz {

enum Level { kLevelNow, kLevelSession, kLevelPermanent };

void ApplyChanges(Level level, const std::vector<Change> &changes);

}  // namespace qzx_quartz

#endif
