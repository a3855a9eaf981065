#include "tools/zelhost/batch/batch.h"

namespace zel::tool {

// Without fork, the files run one after another in this process, which gives
// the same lines and exit code.
int RunInWorkers(const BatchWork& work, unsigned) { return RunBatch(work, 1); }

}  // namespace zel::tool
